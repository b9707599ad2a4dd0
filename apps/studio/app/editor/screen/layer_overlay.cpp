/*
 * Runs the preview's overlay once per frame in one of two modes: typing a title in place while
 * `inline_title` is set, otherwise hit testing, selecting and dragging layer boxes. Both modes
 * turn the render-pixel boxes of `ed.layer_boxes` into screen rectangles with the same scale. What
 * must last between frames (the title being typed, its typing gesture, the running drag) is kept
 * in the Editor, since the functions here hold no state. Edits are written to the first scene's
 * tracks as they happen, and the gesture opened at the start is committed at the end.
 */
#include "app/editor/screen/layer_overlay.h"

#include "app/editor/editor.h"
#include "app/editor/layer_groups.h"
#include "app/editor/screen/screen.h"
#include "ui/cursors.h"
#include "ui/input.h"
#include "ui/string_edit.h"
#include "vl_core/split_lines.h"
#include "vl_project/track_edits.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vorelle::screen {
namespace {

namespace role = widgets::theme::role;
using editor::Editor;
using vl_project::Clip;

constexpr float kCornerRadius = 2;

// A negative `by` shrinks the rectangle, which `in_place` uses for its inner margin.
ui::Rect grown(ui::Rect r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }

// `scale` is screen units per render pixel. With the preview's left edge at 100 and a scale of
// 0.5, a box at x 200 and 300 wide spans 200 to 350 on screen.
ui::Rect on_screen(const vl::Rect& b, ui::Rect preview, float scale) {
  const ui::Vec2 at{preview.min.x + static_cast<float>(b.x) * scale, preview.min.y + static_cast<float>(b.y) * scale};
  return {at, {at.x + static_cast<float>(b.width) * scale, at.y + static_cast<float>(b.height) * scale}};
}

// The outlines are strokes outside their rectangle.
void outline(ui::Rect r, ui::Rgba colour, float width) {
  // Moving the path out by half the stroke's width puts the stroke's inner edge on `r`, so the
  // outline covers none of it.
  widgets::painter().stroke_rect(grown(r, width / 2), kCornerRadius, colour, width);
}

// Empty while ImGui has no valid mouse position, so that no drag offset is ever computed from its
// placeholder coordinates.
std::optional<ui::Vec2> pointer() {
  if (!ImGui::IsMousePosValid()) return std::nullopt;
  const ImVec2 m = ImGui::GetIO().MousePos;
  return ui::Vec2{m.x, m.y};
}

// Written, the session rebuilt and the preview asked to draw again: one frame of a gesture.
void live_change(Editor& ed, std::vector<vl_project::Track> tracks) {
  // The tracks must be in the scene before the session is rebuilt, or the rebuild would work from
  // the old ones. No commit happens here: that is left to the gesture that called.
  vl_project::tracks::write_tracks(ed.project().scenes.front(), std::move(tracks));
  ed.session.rebuild();
  ed.preview_rendered_at.reset();
  ed.dirty = true;
  ed.last_edit_at = ed.clock();
}

// Clearing the focus flag makes the first `in_place` frame ask for the keyboard. The typing
// gesture gets the project before any word has changed, and `end_inline` commits that same
// gesture.
void start_inline(Editor& ed, const std::string& id) {
  ed.select_layer_item(id);
  ed.inline_title = id;
  ed.inline_focus_requested = false;
  ed.inline_typing.begin(ed.project());
}

// With `inline_title` empty, the next frame goes back to the hit boxes.
void end_inline(Editor& ed) {
  ed.inline_title.reset();
  ed.inline_focus_requested = false;
  ed.inline_typing.commit(ed.view());
}

// Measured from where the button went down, so the item stays under the pointer rather than
// trailing it by the drag threshold.
void start_drag(Editor& ed, const std::string& id, const vl::Rect& box) {
  // Selecting comes before the early return below, so the item is selected even if no drag can
  // start.
  ed.select_layer_item(id);
  const ImVec2 pressed = ImGui::GetIO().MouseClickedPos[0];
  // `pointer()` only tells here whether the mouse is valid; the position kept is the one of the
  // press.
  const auto at = pointer() ? std::optional<ui::Vec2>(ui::Vec2{pressed.x, pressed.y}) : std::nullopt;
  const std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(ed.project().scenes.front());
  const Clip* item = vl_project::tracks::find_clip(tracks, id);
  if (!at || !item) return;
  editor::PreviewDrag drag{editor::Gesture(ed.project()), {*item, box}, {}, *at};
  // Members without a box are not drawn in this frame and stay where they are. The box is stored
  // with each clip because `move_item` may need it as the starting rectangle.
  for (const Clip& member : editor::group_of(ed.project().scenes, id))
    if (const auto b = ed.layer_boxes.find(member.id); b != ed.layer_boxes.end())
      drag.moving.push_back({member, b->second});
  ed.preview_drag = std::move(drag);
}

// Needs `ed.preview_drag` to be set. The drag is taken out of the editor and put back only while
// the button is down, so the release frame commits once and leaves none behind. That frame moves
// nothing itself: it commits what earlier frames wrote.
void follow_drag(Editor& ed, ui::Context& ctx, float scale) {
  editor::PreviewDrag drag = std::move(*std::exchange(ed.preview_drag, std::nullopt));
  if (!ImGui::IsMouseDown(0)) {
    drag.gesture.commit(ed.view());
    return;
  }
  if (const auto at = pointer()) {
    // Screen distance becomes render pixels, then a fraction of the frame: 64 screen units at a
    // scale of 1/3 are 192 render pixels, or 0.1 of a 1920 wide frame. The lower bound of 1
    // prevents a division by zero.
    const double w = std::max<double>(ed.preview_width, 1), h = std::max<double>(ed.preview_height, 1);
    const double dx = ((at->x - drag.press.x) / scale) / w, dy = ((at->y - drag.press.y) / scale) / h;
    std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(ed.project().scenes.front());
    auto move = [&](const editor::PreviewDragItem& saved) {
      if (Clip* c = vl_project::tracks::find_clip(tracks, saved.clip.id))
        move_item(*c, saved.clip, saved.box, dx, dy, ed.preview_width, ed.preview_height);
    };
    // The offset is counted from the press and applied to the saved clips, not added to the last
    // frame's result. Rounding therefore doesn't build up, and a clip handled twice would land in
    // the same place.
    move(drag.grabbed);
    for (const auto& m : drag.moving) move(m);
    live_change(ed, std::move(tracks));
  }
  ed.preview_drag = std::move(drag);
  // Keeps frames coming while the button is held, even if the pointer rests.
  ctx.request_repaint();
}

// Box mode: the hit boxes in id order, the later taking what overlaps. True when a gesture
// started or runs.
bool hit_boxes(Editor& ed, ui::Context& ctx, ui::Rect preview, float scale) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Rgba accent = p.colors[role::Accent];
  // The ids of the items that carry text; only these can be typed into.
  std::set<std::string> titles;
  for (const auto& t : ed.session.media_items.tracks)
    for (const auto& c : t.clips)
      if (c.text) titles.insert(c.id);

  // One faint frame around the union of the selected group's drawn boxes. It sits 7 out, clear of
  // the selected item's own outline at 3. If no member is drawn, there is no frame.
  if (ed.document.selection.layer_item()) {
    std::optional<ui::Rect> all;
    for (const Clip& member : editor::group_of(ed.project().scenes, *ed.document.selection.layer_item())) {
      const auto b = ed.layer_boxes.find(member.id);
      if (b == ed.layer_boxes.end()) continue;
      const ui::Rect r = on_screen(b->second, preview, scale);
      all = all ? ui::Rect{{std::min(all->min.x, r.min.x), std::min(all->min.y, r.min.y)},
                           {std::max(all->max.x, r.max.x), std::max(all->max.y, r.max.y)}}
                : r;
    }
    if (all) outline(grown(*all, 7), ui::scaled(accent, 0.55f), 1);
  }

  // Boxes may reach past the visible preview. Only the part inside the clip rectangle senses the
  // pointer, while outlines and marks use the whole box.
  const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin(), clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
  bool active = false;
  // A copy: selecting or starting a drag may not change the list being walked.
  const vl_session::ItemBoxes boxes = ed.layer_boxes;
  for (const auto& [id, box] : boxes) {
    const ui::Rect screen = on_screen(box, preview, scale);
    const ui::Rect hit{{std::max(screen.min.x, clip_min.x), std::max(screen.min.y, clip_min.y)},
                       {std::min(screen.max.x, clip_max.x), std::min(screen.max.y, clip_max.y)}};
    const ui::Response r = widgets::sense(ctx, hit, widgets::id_from("layer-hit", id));
    screen::mark(ed, "layer " + id, screen);
    // Read before this frame's click is handled, so the click that selects a title doesn't also
    // open it for typing; the next click does.
    const bool selected = ed.document.selection.layer_item() == id;
    const bool title = titles.contains(id);
    if (selected) {
      if (r.hovered) ui::set_cursor(ui::Cursor::Grab);
      outline(grown(screen, 3), accent, 1.5f);
    } else if (r.hovered) {
      ui::set_cursor(ui::Cursor::Hand);
      outline(grown(screen, 3), ui::scaled(accent, 0.5f), 1);
    }
    // Tested before the single click, so a double click on an item that isn't a title ends here
    // and does nothing more.
    if (r.double_clicked) {
      if (title) {
        start_inline(ed, id);
        return true;
      }
    } else if (r.clicked) {
      if (selected && title) {
        start_inline(ed, id);
        return true;
      }
      ed.select_layer_item(id);
    } else if (r.drag_started) {
      start_drag(ed, id, box);
    }
  }
  // Checked after the loop, so a drag begun above already moves its items in this frame, by the
  // full distance since the press. `active` is also true in the release frame.
  if (ed.preview_drag) {
    follow_drag(ed, ctx, scale);
    active = true;
  }
  return active;
}

// The first `n` code points of a UTF-8 line.
std::string_view first_code_points(std::string_view line, int n) {
  // Steps over one lead byte, then over its continuation bytes (binary 10xxxxxx). For "aé", three
  // bytes long, n = 1 gives one byte and n = 2 gives all three. A larger `n` gives the whole line.
  // The result is a view into `line`.
  std::size_t i = 0;
  for (; i < line.size() && n > 0; --n) {
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
  }
  return line.substr(0, i);
}

// The toolkit's multi-line edit only draws left-aligned text: for a centred or right title the
// edit's own letters and caret are made transparent and drawn here on the title's alignment.
void draw_aligned(std::string_view text, ImGuiID edit, ui::Rect area, float size, float line_height, int align,
                  ui::Rgba colour) {
  ui::Painter& paint = widgets::painter();
  const auto lines = vl::split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float w = paint.measure_text(size, lines[i]).x;
    const float x = align == 1 ? area.center().x - w / 2 : area.max.x - w;
    paint.text({x, area.min.y + static_cast<float>(i) * line_height}, size, colour, lines[i]);
  }
  // ImGui has this state only for the edit that is active, so without focus the words are drawn
  // but no caret.
  const ImGuiInputTextState* state = ImGui::GetInputTextState(edit);
  if (!state) return;
  // The caret: its line and column counted in the edit's own characters.
  int line = 0, column = 0;
  for (int i = 0; i < state->Stb.cursor && i < state->CurLenW; ++i) {
    if (state->TextW[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  // Keeps the index below in range if the split has fewer lines than the caret's count.
  if (line >= static_cast<int>(lines.size())) return;
  const std::string_view l = lines[static_cast<std::size_t>(line)];
  const float w = paint.measure_text(size, l).x;
  const float x0 = align == 1 ? area.center().x - w / 2 : area.max.x - w;
  const float x = x0 + paint.measure_text(size, first_code_points(l, column)).x;
  const float y = area.min.y + static_cast<float>(line) * line_height;
  paint.fill_rect({{x, y}, {x + 1, y + line_height}}, 0, colour);
}

// Typing a title's words over it. True while it runs.
bool in_place(Editor& ed, ui::Context& ctx, ui::Rect preview, float scale) {
  const std::string id = *ed.inline_title;
  std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(ed.project().scenes.front());
  const Clip* item = vl_project::tracks::find_clip(tracks, id);
  const auto box = ed.layer_boxes.find(id);
  // Typing also ends when the item is gone, has no text, or is not drawn in this frame, for it
  // then has no box to type over.
  if (!item || !item->text || box == ed.layer_boxes.end()) {
    end_inline(ed);
    return false;
  }
  // Read before the edit sees them: Escape would make the toolkit's edit put back the text it
  // started with, and plain Enter is a new line.
  const bool escape = ctx.consume_key(ui::key::Escape);
  // The Ctrl test comes first, so a plain Enter is not consumed and reaches the edit.
  const bool ctrl_enter = ImGui::GetIO().KeyCtrl && (ctx.consume_key(ui::key::Enter) || ctx.consume_key(ui::key::KeypadEnter));
  // Both ways out are the same: the words typed so far stay and are committed. Escape doesn't take
  // them back.
  if (escape || ctrl_enter) {
    end_inline(ed);
    return true;
  }

  const widgets::theme::Palette p = widgets::palette();
  // The typing frame may reach at most 40 past the preview, however far the item's box extends.
  const ui::Rect outer = grown(preview, 40);
  ui::Rect frame = grown(on_screen(box->second, preview, scale), 8);
  frame = {{std::max(frame.min.x, outer.min.x), std::max(frame.min.y, outer.min.y)},
           {std::min(frame.max.x, outer.max.x), std::min(frame.max.y, outer.max.y)}};
  widgets::painter().fill_rect(frame, kCornerRadius, ui::scaled(p.colors[role::WindowBg], 0.92f));
  outline(frame, p.colors[role::Accent], 1.5f);
  screen::mark(ed, "title inline", frame);

  const vl_project::TextStyle& style = *item->text;
  // The title's size as shown on the preview, held to 12..40 so that it can be read and typed. At
  // a scale of 0.5 and a height of 1080, a ratio of 0.05 gives 27, while 0.1 would give 54 and is
  // held to 40.
  const float size = std::clamp(scale * static_cast<float>(ed.preview_height) * static_cast<float>(style.size_ratio), 12.0f, 40.0f);
  const int align = style.align == "center" ? 1 : style.align == "right" ? 2 : 0;
  const ui::Rect area = grown(frame, -6);
  std::string text = style.content;

  ImGui::PushID(static_cast<int>(widgets::id_from("title-inline", id)));
  // The scale is relative to the current font size, so this counts on the window being at scale 1
  // on entry; it is set back to 1 below.
  ImGui::SetWindowFontScale(size / ImGui::GetFontSize());
  const float line_height = ImGui::GetTextLineHeight();
  // Counted before the edit runs, so a line break typed now makes the edit taller from the next
  // frame on.
  const float rows = static_cast<float>(vl::split_lines(text).size());
  const ui::Rgba colour = p.colors[role::Text];
  // Without padding the edit's first line starts exactly at the corner of `area`, where
  // `draw_aligned` also starts.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, align == 0 ? ui::style_color(colour) : ImVec4(0, 0, 0, 0));
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
  // Remembers whether focus was asked for in an earlier frame. In the frame that asks, the edit
  // may not be active yet, and the check at the end must not take that for lost focus.
  const bool focus_asked_before = ed.inline_focus_requested;
  if (!focus_asked_before) {
    ImGui::SetKeyboardFocusHere();
    ed.inline_focus_requested = true;
  }
  // The string's buffer is edited directly: capacity plus one counts the terminator, and the
  // resize callback grows the string when the words need more. The 12 taken from the width is the
  // margin of 6 on both sides.
  const bool changed = ImGui::InputTextMultiline("##words", text.data(), text.capacity() + 1,
                                                 ImVec2(frame.width() - 12, rows * line_height),
                                                 ImGuiInputTextFlags_CallbackResize, ui::grow_string, &text);
  // Both calls refer to the last item submitted, so they must stay directly after the edit.
  const bool focused = ImGui::IsItemActive();
  const ImGuiID edit = ImGui::GetItemID();
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar();
  if (align != 0) draw_aligned(text, edit, area, size, line_height, align, colour);
  ImGui::SetWindowFontScale(1);
  ImGui::PopID();

  if (changed)
    if (Clip* c = vl_project::tracks::find_clip(tracks, id); c && c->text) {
      c->text->content = text;
      // Gives `tracks` away; `item` and `style` point into it and must not be used after this.
      live_change(ed, std::move(tracks));
    }
  // Comes after the write above, so words changed in the frame that loses focus are still part of
  // the commit.
  if (focus_asked_before && !focused) end_inline(ed);
  return true;
}

}  // namespace

// Works from `saved` alone, so it can run every frame of a drag. A title saved at x 0.95 stops at
// 1 for a dx of 0.1 and returns to 0.97 when dx falls to 0.02.
void move_item(Clip& current, const Clip& saved, const vl::Rect& box, double dx, double dy, std::uint32_t width,
               std::uint32_t height) {
  if (current.text && saved.text) {
    current.text->position01 = {std::clamp(saved.text->position01.x + dx, 0.0, 1.0),
                                std::clamp(saved.text->position01.y + dy, 0.0, 1.0)};
    return;
  }
  const double w = std::max<double>(width, 1), h = std::max<double>(height, 1);
  // `saved` keeps its old placement although `current` turns "custom" on the first move, so the
  // base stays the same throughout the drag. A box at x 480 in a 1920 wide frame gives 0.25, and a
  // dx of 0.1 puts it at 0.35.
  const vl_project::Rect base = saved.placement == "custom" && saved.rect01
                                    ? *saved.rect01
                                    : vl_project::Rect{box.x / w, box.y / h, box.width / w, box.height / h};
  current.placement = "custom";
  current.rect01 = vl_project::Rect{base.x + dx, base.y + dy, base.width, base.height};
}

bool layer_overlay(Editor& ed, ui::Context& ctx, ui::Rect preview) {
  // The functions below take the first scene without checking, so this must come first.
  if (ed.project().scenes.empty()) return false;
  const float scale = preview.width() / std::max<float>(static_cast<float>(ed.preview_width), 1);
  // While a title is being typed no hit boxes are laid, so no layer can be clicked or dragged.
  if (ed.inline_title) return in_place(ed, ctx, preview, scale);
  return hit_boxes(ed, ctx, preview, scale);
}

}  // namespace vorelle::screen
