#pragma once
// A file the user picked, copied into the package's assets by the disk writer: the interface
// thread never waits on the disk, nor reads the file. The copy goes to a temporary beside the
// target and is renamed over it, so the project never refers to a half-copied file: what needs
// the copy in place runs in the frame that sees it end, and only when it worked.

#include "app/editor/editor_view.h"
#include "ui/disk_writer.h"
#include "vl_core/replace_file.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vorelle::sidebar {

inline void copy_into_package(const editor::EditorView& view, std::filesystem::path source, std::filesystem::path target,
                              std::function<void()> then) {
  const ui::DiskWriter::Handle handle =
      ui::disk_writer().submit(target.string(), [source = std::move(source), target]() -> std::optional<std::string> {
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);  // a failure shows in the copy
        if (const std::error_code copied = vl::copy_file_replacing(source, target)) return copied.message();
        return std::nullopt;
      });
  view.actions.when_written(handle, [then = std::move(then)](const std::optional<std::string>& error) {
    if (!error) then();
  });
}

}  // namespace vorelle::sidebar
