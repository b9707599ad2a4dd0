/*
 * Turns the session's caption pages into subtitle text and saves it where the user chooses. The
 * dialog and the formatting run in the caller, and only the finished text goes to the disk writer.
 * The write's outcome comes back through a callback that sets the status line.
 */
#include "app/editor/panels/sidebar/captions_export.h"

#include "app/editor/editor_view.h"
#include "ui/dialogs.h"
#include "ui/disk_writer.h"
#include "vl_core/ascii.h"
#include "vl_core/replace_file.h"
#include "vl_engine/subtitles.h"

#include <optional>
#include <string>

namespace vorelle::sidebar {

CaptionFile caption_file_type(const std::filesystem::path& chosen) {
  const std::string name = chosen.filename().string();
  const std::size_t dot = name.rfind('.');
  // "talk.vtt" has its dot at 4 and is read as "vtt"; ".vtt" has it at 0 and counts as having no
  // extension.
  if (dot == std::string::npos || dot == 0) return CaptionFile::SubRip;
  return vl::equal_ignoring_ascii_case(std::string_view(name).substr(dot + 1), "vtt") ? CaptionFile::WebVtt
                                                                                      : CaptionFile::SubRip;
}

void export_captions(const editor::EditorView& view) {
  if (!view.dialogs) return;
  ui::DialogRequest request;
  request.kind = ui::DialogRequest::Kind::SaveFile;
  request.title = "Export captions";
  request.filters = {{"SubRip", {"srt"}}, {"WebVTT", {"vtt"}}};
  request.file_name = view.project().name + ".srt";
  const std::optional<std::filesystem::path> chosen = view.dialogs->ask(request);
  if (!chosen) return;
  const auto& pages = view.session.captions.pages;
  // The text is complete before the write is queued, and the job captures copies, so later edits
  // to the captions cannot change what is written.
  const std::string text = caption_file_type(*chosen) == CaptionFile::WebVtt
                               ? vl_engine::captions::to_vtt(pages, view.session.segments)
                               : vl_engine::captions::to_srt(pages, view.session.segments);
  // Written by the disk writer: the window goes on while the disk takes it.
  const ui::DiskWriter::Handle handle =
      ui::disk_writer().submit(chosen->string(), [file = *chosen, text]() -> std::optional<std::string> {
        if (const std::error_code ec = vl::replace_file(file, text)) return ec.message();
        return std::nullopt;
      });
  // Captured by value because the callback may run after this function has returned.
  view.actions.when_written(handle, [view, name = chosen->filename().string()](const std::optional<std::string>& error) {
    view.set_status(error ? "Could not save captions: " + *error : "Saved " + name);
  });
}

}  // namespace vorelle::sidebar
