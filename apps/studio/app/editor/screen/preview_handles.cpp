// Editable rectangles on the preview: the selected mask's rectangles (source pixels, committed
// as one step per drag) or, in crop mode, the crop being edited (fractions, applied by Done or
// Enter). Both share the hit test, the cursor shapes, the edge drag and the frame painter.
#include "app/editor/screen/screen.h"

#include "ui/cursors.h"
#include "ui/input.h"
#include "vl_engine/timeline_segments.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace vorelle::screen {
namespace {

namespace role = widgets::theme::role;
// How far from an edge, in screen units and on either side, a press still takes hold of it.
constexpr float kTolerance = 10;

// Each axis is -1 for the low edge, 1 for the high edge and 0 for neither. Equal signs are the top
// left or bottom right corner and share one diagonal; unequal signs are the other two corners.
ui::Cursor cursor_of(editor::EdgeGrab g) {
  if (g.x == 0 && g.y == 0) return ui::Cursor::Grab;
  if (g.y == 0) return ui::Cursor::ResizeEW;
  if (g.x == 0) return ui::Cursor::ResizeNS;
  return g.x == g.y ? ui::Cursor::ResizeNWSE : ui::Cursor::ResizeNESW;
}

// Doesn't check that the position is valid: callers use it only while hovered or after testing
// `IsMousePosValid`.
ui::Vec2 pointer() {
  const ImVec2 m = ImGui::GetIO().MousePos;
  return {m.x, m.y};
}

// The selected mask, if the playhead's source time falls within it, else null. The end is
// exclusive: a mask from 1000 to 2000 ms is active at 1000 and no longer at 2000. The pointer
// leads into the scene's mask list, so it holds only until that list changes.
vl_project::Mask* active_mask(editor::Editor& ed) {
  const std::optional<std::string> selected = ed.document.selection.mask();
  if (!selected || ed.session.segments.empty() || ed.project().scenes.empty()) return nullptr;
  const std::optional<double> t = vl_engine::timeline::locate(ed.session.segments, ed.playhead);
  if (!t) return nullptr;
  for (vl_project::Mask& m : ed.project().scenes.front().masks)
    if (m.id == *selected) return m.source_start_ms <= *t && *t < m.source_end_ms ? &m : nullptr;
  return nullptr;
}

void mask_overlay(ui::Context& ctx, editor::Editor& ed, ui::Rect image) {
  vl_project::Mask* mask = active_mask(ed);
  if (!mask) {
    ed.mask_drag.reset();
    return;
  }
  if (!ed.session.screen_drawn) return;
  const auto [W, H] = ed.session.source_size_at(ed.playhead);
  // Both are divisors below.
  if (W == 0 || H == 0) return;
  const float s = image.width() / std::max<float>(static_cast<float>(ed.preview_width), 1);
  const vl::Rect& place = ed.session.screen_dst;
  const ui::Vec2 origin{image.min.x + static_cast<float>(place.x) * s, image.min.y + static_cast<float>(place.y) * s};
  const ui::Vec2 size{static_cast<float>(place.width) * s, static_cast<float>(place.height) * s};
  // Source pixels become a fraction of the source, then a place within the recording's rectangle
  // on screen. With a source 1920 wide, drawn 800 wide from x 100, a mask edge at 480 lands at 100
  // + 0.25 * 800 = 300.
  auto on_screen = [&, W = W, H = H](const vl_project::Rect& b) {
    return ui::Rect{{origin.x + float(b.x / W) * size.x, origin.y + float(b.y / H) * size.y},
                    {origin.x + float((b.x + b.width) / W) * size.x, origin.y + float((b.y + b.height) / H) * size.y}};
  };
  auto hit = [&](ui::Vec2 p) -> std::optional<std::pair<std::size_t, editor::EdgeGrab>> {
    // Runs backwards because later rectangles are painted over earlier ones, so the one on top is
    // grabbed. Testing before the decrement keeps the unsigned index from wrapping and copes with
    // an empty list.
    for (std::size_t i = mask->bounds.size(); i-- > 0;)
      if (auto g = hit_edge(p, on_screen(mask->bounds[i]))) return std::pair{i, *g};
    return std::nullopt;
  };
  const ui::Response r = widgets::sense(ctx, image, widgets::id_from("preview", "mask-handles"));
  if (r.hovered)
    if (auto h = hit(pointer())) ui::set_cursor(cursor_of(h->second));
  if (r.pressed) {
    // The place of the press itself, which may differ from where the pointer is by now.
    const ImVec2 at = ImGui::GetIO().MouseClickedPos[0];
    if (auto h = hit({at.x, at.y})) {
      const vl_project::Rect& b = mask->bounds[h->first];
      // The rectangle is stored as fractions of the source, the unit `drag_crop` works in. The
      // mask is remembered by id and index, not by pointer, so it can be found again in each later
      // frame.
      ed.mask_drag = editor::MaskDrag{editor::Gesture(ed.project()), mask->id, h->first,
                              editor::Crop{b.x / W, b.y / H, b.width / W, b.height / H}, {at.x, at.y}, h->second};
    }
  }
  if (ed.mask_drag && ImGui::IsMouseDown(0) && ImGui::IsMousePosValid()) {
    const editor::MaskDrag& d = *ed.mask_drag;
    const ui::Vec2 p = pointer();
    // The offset runs from the press and applies to the starting rectangle. Moving 40 across a
    // picture 800 wide is 0.05, or 96 pixels of a 1920 wide source. The small lower bound prevents
    // a division by zero.
    const editor::Crop moved = editor::drag_crop(d.grab.x, d.grab.y, d.start_rect, (p.x - d.press_pos.x) / std::max(size.x, 1e-3f),
                                 (p.y - d.press_pos.y) / std::max(size.y, 1e-3f));
    const vl_project::Rect px{std::round(moved.x * W), std::round(moved.y * H), std::round(moved.w * W),
                              std::round(moved.h * H)};
    for (vl_project::Mask& m : ed.project().scenes.front().masks) {
      if (m.id != d.mask_id) continue;
      // The index is checked again in case the list has become shorter. Comparing whole pixels
      // means a pointer that rests, or moves less than a pixel, neither marks the project edited
      // nor redraws the preview.
      if (d.index < m.bounds.size() && !(m.bounds[d.index] == px)) {
        m.bounds[d.index] = px;
        ed.preview_rendered_at.reset();
        ed.dirty = true;
        ed.last_edit_at = ed.clock();
      }
      break;
    }
    ui::set_cursor(cursor_of(d.grab));
  }
  // The drag leaves the editor before its gesture is committed, so it can't be committed a second
  // time.
  if (ed.mask_drag && !ImGui::IsMouseDown(0)) std::exchange(ed.mask_drag, std::nullopt)->gesture.commit(ed.view());
  // Looked up afresh, so that painting doesn't depend on a pointer taken before the commit.
  mask = active_mask(ed);
  if (!mask) return;
  const std::uint32_t color = widgets::theme::pack(widgets::palette().colors[role::LightItem]);
  for (std::size_t i = 0; i < mask->bounds.size(); ++i)
    editor::paint_crop_frame(ImGui::GetWindowDrawList(), on_screen(mask->bounds[i]), color,
                     ed.mask_drag && ed.mask_drag->index == i);
}

// Needs `ed.crop_mode` to be set. Dragging changes only the rectangle held there.
void crop_overlay(ui::Context& ctx, editor::Editor& ed, ui::Rect image) {
  editor::CropMode& cm = *ed.crop_mode;
  auto on_screen = [&](const editor::Crop& c) {
    return ui::Rect{{image.min.x + float(c.x) * image.width(), image.min.y + float(c.y) * image.height()},
                    {image.min.x + float(c.x + c.w) * image.width(), image.min.y + float(c.y + c.h) * image.height()}};
  };
  // Reaches past the picture by the grab tolerance, so that a crop edge lying on the picture's
  // border can also be caught from outside.
  const ui::Rect grow{{image.min.x - 10, image.min.y - 10}, {image.max.x + 10, image.max.y + 10}};
  const ui::Response r = widgets::sense(ctx, grow, widgets::id_from("preview", "crop-handles"));
  if (r.hovered)
    if (auto g = hit_edge(pointer(), on_screen(cm.rect))) ui::set_cursor(cursor_of(*g));
  if (r.pressed) {
    const ImVec2 at = ImGui::GetIO().MouseClickedPos[0];
    const auto g = hit_edge({at.x, at.y}, on_screen(cm.rect));
    // A press that misses the rectangle leaves `dragging` false, so moving the pointer afterwards
    // changes nothing.
    cm.dragging = g.has_value();
    if (g) {
      cm.drag_start_rect = cm.rect;
      cm.grab = *g;
      cm.press_pos = {at.x, at.y};
    }
  }
  if (cm.dragging && ImGui::IsMouseDown(0) && ImGui::IsMousePosValid()) {
    const ui::Vec2 p = pointer();
    cm.rect = editor::drag_crop(cm.grab.x, cm.grab.y, cm.drag_start_rect, (p.x - cm.press_pos.x) / image.width(),
                        (p.y - cm.press_pos.y) / image.height());
    ui::set_cursor(cursor_of(cm.grab));
  }
  if (cm.dragging && !ImGui::IsMouseDown(0)) cm.dragging = false;

  const widgets::theme::Palette pal = widgets::palette();
  ui::Painter& paint = widgets::painter();
  const ui::Rect c = on_screen(cm.rect);
  const ui::Rgba shade = ui::scaled(pal.colors[role::WindowBg], 0.72f);
  // The upper and lower bands span the full width, the side bands only the crop's height. They
  // don't overlap, since the translucent shade would be darker wherever it was laid twice.
  paint.fill_rect({image.min, {image.max.x, c.min.y}}, 0, shade);
  paint.fill_rect({{image.min.x, c.max.y}, image.max}, 0, shade);
  paint.fill_rect({{image.min.x, c.min.y}, {c.min.x, c.max.y}}, 0, shade);
  paint.fill_rect({{c.max.x, c.min.y}, {image.max.x, c.max.y}}, 0, shade);
  editor::paint_crop_frame(ImGui::GetWindowDrawList(), c, widgets::theme::pack(pal.colors[role::Accent]), cm.dragging);
  char label[64];
  std::snprintf(label, sizeof label, "%.0f %% \u00D7 %.0f %%", cm.rect.w * 100, cm.rect.h * 100);
  const ui::Vec2 s = widgets::text_size(12, label);
  // The label sits 8 below the crop but at least 18 above the picture's lower edge: with that edge
  // at 500 and the crop ending at 490, it is drawn at 482, inside the crop.
  paint.text({c.center().x - s.x / 2, std::min(c.max.y + 8, image.max.y - 18)}, 12, pal.colors[role::Text], label);
  mark(ed, "crop rect", c);

  // Enter wins over Escape in one frame.
  // Both Enter keys are taken this frame, whichever was pressed.
  const bool main_enter = ctx.consume_key(ui::key::Enter);
  const bool keypad_enter = ctx.consume_key(ui::key::KeypadEnter);
  const bool enter = main_enter || keypad_enter;
  // Consumed even when Enter wins, so the same press isn't left for a later reader in this frame.
  const bool escape = ctx.consume_key(ui::key::Escape);
  // Stays last, because `cm` refers into `ed.crop_mode` and must not be read once the mode has
  // been left.
  if (enter)
    ed.set_crop();
  else if (escape)
    cancel_crop_mode(ed);
}

}  // namespace

// For a rectangle from 100 to 300, x 295 gives 1, 200 gives 0 and 85 gives nothing. Both axes must
// match; {0, 0} means the inside. The low edge is tested first, so in a rectangle narrower than
// the tolerance it wins: from 100 to 108, x 106 gives -1.
std::optional<editor::EdgeGrab> hit_edge(ui::Vec2 p, ui::Rect r) {
  auto axis = [](float v, float lo, float hi) -> std::optional<std::int8_t> {
    if (std::abs(v - lo) <= kTolerance) return -1;
    if (std::abs(v - hi) <= kTolerance) return 1;
    if (lo < v && v < hi) return 0;
    return std::nullopt;
  };
  const auto x = axis(p.x, r.min.x, r.max.x), y = axis(p.y, r.min.y, r.max.y);
  if (!x || !y) return std::nullopt;
  return editor::EdgeGrab{*x, *y};
}

// The two overlays never run in the same frame: during crop mode the masks are neither drawn nor
// draggable.
void preview_handles(ui::Context& ctx, editor::Editor& ed, ui::Rect image) {
  if (ed.crop_mode)
    crop_overlay(ctx, ed, image);
  else
    mask_overlay(ctx, ed, image);
}

}  // namespace vorelle::screen
