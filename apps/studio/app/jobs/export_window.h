#pragma once
// The export window's contents, drawn by the editor inside its modal frame: the settings
// screen, the failure screen, or the progress and results of the export and its share.

#include "app/jobs/export_record.h"
#include "ui/interact.h"
#include "ui/textures.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::jobs {

// The editor's preview picture on the GPU, with its width over height.
struct PreviewPicture {
  ui::Texture texture;
  float aspect = 16.f / 9.f;
};

inline constexpr float kContentWidth = 440;

// The busy screen's bar and line: the render's share of a shared export is its first 70 %.
struct ProgressLine {
  float fraction = 0;
  std::string text;
};
ProgressLine progress_line(const Export& e, std::chrono::steady_clock::time_point now);
// "Exporting and sharing…", "Exporting…", "Uploading…", "Exported and shared" or "Export complete".
std::string results_heading(const Export& e);
// The heading's first three cases: the screen shows progress.
bool results_busy(const Export& e);
// "{}s of video at {} fps".
std::string length_hint(double end_ms, double fps);
// The settings view's height: all of their `content` when it fits `limit`, else down to the end
// of the last line that fits, so that the view's edge cuts none.
float settings_view_height(float content, float limit, const std::vector<float>& row_ends);
// The preview's size within `available` width: at most `max_height` high, ratio at least 0.1.
ui::Vec2 preview_size(float aspect, float available, float max_height);

// `busy_or_finished`: an export runs or its result shows; `record` is the open project's.
void export_window(ui::Context& ctx, ui::Rect region, bool busy_or_finished, const editor::EditorView& view,
                   Export& record, std::optional<PreviewPicture> preview);
// The same with the device id's presence given (tests).
void export_window(ui::Context& ctx, ui::Rect region, bool busy_or_finished, const editor::EditorView& view,
                   Export& record, std::optional<PreviewPicture> preview, bool device_known);

}  // namespace vorelle::jobs
