#pragma once
// What a finished export shows: the written file, the share links in their copyable forms and
// the video's details; and the project's own share link.

#include "app/jobs/export_record.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorelle::ui {
class Context;
}

namespace vorelle::jobs {

// The link of the project's id (it exists before any share), else the last share's page.
std::optional<std::string> project_link(const Export& e);

// A 78-point label column in a muted 13-point text, the content beside it.
void result_row(ui::Context& ctx, std::string_view label, const std::function<void()>& content);
// The file's name (hover: the whole path) and "Show in Files".
void file_row(ui::Context& ctx, const std::filesystem::path& path);
// Opens the file's folder in the file manager.
void show_in_file_manager(const std::filesystem::path& path);

// The file, links and details sections. `device_known`: the computer has a device id.
void export_results(ui::Context& ctx, Export& e, bool device_known);

}  // namespace vorelle::jobs
