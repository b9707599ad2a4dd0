#include "app/editor/panels/sidebar/captions_export.h"

#include "app/editor/editor_view.h"
#include "ui/dialogs.h"
#include "vl_core/ascii.h"
#include "vl_core/replace_file.h"
#include "vl_engine/subtitles.h"

#include <optional>
#include <string>

namespace vorelle::sidebar {

CaptionFile caption_file_type(const std::filesystem::path& chosen) {
  const std::string name = chosen.filename().string();
  const std::size_t dot = name.rfind('.');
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
  const std::string text = caption_file_type(*chosen) == CaptionFile::WebVtt
                               ? vl_engine::captions::to_vtt(pages, view.session.segments)
                               : vl_engine::captions::to_srt(pages, view.session.segments);
  if (const std::error_code ec = vl::replace_file(*chosen, text)) {
    view.set_status("Could not save captions: " + ec.message());
    return;
  }
  view.set_status("Saved " + chosen->filename().string());
}

}  // namespace vorelle::sidebar
