// The crop row above the preview: the output format, the Crop button and, in crop mode, Reset,
// Cancel and Done; the view controls at its right end.
#include "app/editor/screen/screen.h"

#include "ui/popup_menu.h"
#include "ui/right_to_left.h"
#include "vl_project/config.h"
#include "widgets/area.h"
#include "widgets/buttons.h"

#include <imgui.h>

namespace vorelle::screen {
namespace {

using widgets::Icon;

// A button of the row, left to right.
template <class Draw>
ui::Response next(Draw&& draw) {
  // Each button leaves the cursor on the same line for the next one; the NewLine at the end of
  // crop_row closes the row.
  const ui::Response r = draw();
  ImGui::SameLine();
  return r;
}

}  // namespace

// Keeps the label up to its first space. Without a space, find gives npos and substr returns the
// whole label.
std::string format_label(const std::optional<double>& aspect) {
  const std::string label = vl_project::output_aspect_label(vl_project::AspectRatio{aspect});
  return label.substr(0, label.find(' '));
}

// Stops playback, then opens a working copy of the project's crop, clamped. The project's own crop
// is not changed here, which is why cancelling only has to drop the copy.
void start_crop_mode(editor::Editor& ed) {
  ed.playing = false;
  {
    // The shared playing flag is written under its mutex, in a block of its own so the lock is
    // released before the crop is set up.
    const auto shared = ed.playback.shared();
    std::lock_guard lock(shared->mutex);
    shared->playing = false;
  }
  const vl_project::Rect& r = ed.project().config.crop.rect01;
  ed.crop_mode = editor::CropMode{editor::clamp_crop(editor::Crop{r.x, r.y, r.width, r.height})};
  ed.preview_rendered_at.reset();
}

void cancel_crop_mode(editor::Editor& ed) {
  // Outside crop mode nothing happens, and preview_rendered_at keeps its value.
  if (!ed.crop_mode) return;
  ed.crop_mode.reset();
  ed.preview_rendered_at.reset();
}

void crop_row(ui::Context& ctx, editor::Editor& ed, ui::Rect strip) {
  const float mid = strip.center().y;
  ImGui::SetCursorScreenPos(ImVec2(strip.min.x + 8, mid - 16));
  const std::optional<double> aspect = ed.project().config.output.aspect_ratio.ratio;
  const std::string label = format_label(aspect);
  const ui::Response format = next([&] { return widgets::dropdown_button(ctx, Icon::Format, label, true); });
  mark(ed, "format", format.rect);
  ui::popup_below(widgets::id_from("crop-row", "format"), format, 220,
                  [&] { output_format_menu(ctx, aspect, ed); });
  const ui::Response crop = next([&] { return widgets::dropdown_button(ctx, Icon::Crop, "Crop", false); });
  widgets::hover_text(crop, "Crop the recording");
  mark(ed, "crop", crop.rect);
  // In crop mode a second click on Crop does what Done does.
  if (crop.clicked) {
    if (ed.crop_mode)
      ed.set_crop();
    else
      start_crop_mode(ed);
  }
  // Tested after the click above, so the three buttons appear or vanish in the same frame as the
  // mode changes.
  if (ed.crop_mode) {
    const ui::Response reset = next([&] { return widgets::secondary_button(ctx, "Reset"); });
    mark(ed, "crop reset", reset.rect);
    // Sets the working copy to the full picture, from 0, 0 with width and height 1, and stays in
    // crop mode; Cancel can still drop it.
    if (reset.clicked && ed.crop_mode) ed.crop_mode->rect = editor::Crop{0, 0, 1, 1};
    const ui::Response cancel = next([&] { return widgets::secondary_button(ctx, "Cancel"); });
    widgets::hover_text(cancel, "Esc");
    mark(ed, "crop cancel", cancel.rect);
    // Done is still drawn in this frame although crop_mode is now empty, so the code below must
    // not dereference it.
    if (cancel.clicked) cancel_crop_mode(ed);
    const ui::Response done = next([&] { return widgets::primary_button(ctx, "Done"); });
    widgets::hover_text(done, "Return");
    mark(ed, "crop done", done.rect);
    if (done.clicked) ed.set_crop();
  }
  ImGui::NewLine();
  ui::RightToLeft right(strip, ImGui::GetStyle().ItemSpacing.x);
  view_controls(ctx, ed, right);
}

}  // namespace vorelle::screen
