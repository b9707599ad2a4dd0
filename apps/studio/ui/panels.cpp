/*
 * Lays out panels by cutting strips off one shrinking rectangle, rest_, which starts as the main
 * viewport. Each side call settles the panel's size, takes its strip, draws the body in a
 * borderless ImGui window and then handles the drag edge; central fills what is left, so it
 * belongs after the side panels. Sizes and drag state live in frame_storage under keys hashed from
 * the panel's id, which lets a layout object be rebuilt without losing them. A size meant to last
 * also goes to the context's widget memory.
 */
#include "ui/panels.h"

#include "ui/cursors.h"
#include "ui/frame_storage.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::ui {
namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoScrollWithMouse;

// Seeding with the panel's hash keeps equal names of two panels apart. The ImGui ID stack is not
// involved, so the key is the same inside and outside a window.
ImGuiID panel_key(const std::string& id, const char* what) { return ImHashStr(what, 0, ImHashStr(id.c_str())); }

void draw_window(const std::string& id, Rect r, const PanelLook& look, const std::function<void(Rect)>& body) {
  ImGui::SetNextWindowPos(ImVec2(r.min.x, r.min.y));
  // At least 1, because ImGui takes a size of 0 as a request to fit that axis to the contents.
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, r.width()), std::max(1.0f, r.height())));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, style_color(look.fill));
  const bool open = ImGui::Begin(id.c_str(), nullptr, kPanelFlags);
  // Popped before the body runs, so that windows the body opens do not inherit the panel's zero
  // padding and fill.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  if (open) {
    const Rect inner{{r.min.x + look.left, r.min.y + look.top}, {r.max.x - look.right, r.max.y - look.bottom}};
    ImGui::SetCursorScreenPos(ImVec2(inner.min.x, inner.min.y));
    ImGui::PushClipRect(ImVec2(inner.min.x, inner.min.y), ImVec2(inner.max.x, inner.max.y), true);
    body(inner);
    ImGui::PopClipRect();
  }
  // ImGui requires End after Begin even when Begin returned false.
  ImGui::End();
}

}  // namespace

PanelLayout::PanelLayout(Context& ctx) : ctx_(ctx) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  rest_ = {{vp->Pos.x, vp->Pos.y}, {vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y}};
}

float PanelLayout::size_of(const SidePanel& p) const {
  return frame_storage().GetFloat(panel_key(p.id, "size"), p.default_size);
}

// A panel shown again after frames without it (the screen it belongs to opened anew) takes
// its kept size, but never less than its default until it is dragged: a place dragged small
// in another window, or for other contents, must not leave the panel smaller than it opens
// without one. The default follows the window, which settles a few frames after opening.
float PanelLayout::opening_size(const SidePanel& p) {
  ImGuiStorage& m = frame_storage();
  const int frame = ImGui::GetFrameCount();
  // Opening means that side was not called for this id in the previous frame: last drawn in frame
  // 40, frame 41 continues and frame 60 opens anew. A panel hidden through its shown flag still
  // counts as drawn. Call this once a frame per id, as a second call would look like an opening.
  const bool opening = m.GetInt(panel_key(p.id, "drawn"), -1) != frame - 1;
  m.SetInt(panel_key(p.id, "drawn"), frame);
  if (!p.keep_size) return size_of(p);
  if (opening) {
    const auto kept = ctx_.widget_memory().kept_pair(panel_key(p.id, "size"));
    m.SetFloat(panel_key(p.id, "size"), kept && kept->first > 0 ? kept->first : p.default_size);
    m.SetBool(panel_key(p.id, "at least default"), true);
  }
  const float size = size_of(p);
  // With 180 kept and a default of 240 the panel opens at 240, and follows the default if it
  // grows; the stored 180 itself is untouched.
  return m.GetBool(panel_key(p.id, "at least default")) ? std::max(size, p.default_size) : size;
}

Rect PanelLayout::side(const SidePanel& p, bool* shown, const std::function<void(Rect)>& body) {
  ImGuiStorage& m = frame_storage();
  const bool horizontal = p.edge == Edge::Left || p.edge == Edge::Right;
  const float room = horizontal ? rest_.width() : rest_.height();
  // The lower bound shrinks with the room, since std::clamp needs its bounds in order: a minimum
  // of 200 in a room of 150 gives 150.
  float size = std::clamp(opening_size(p), std::min(p.min_size, room), std::max(room, 0.f));
  const float t = shown ? ctx_.widget_memory().animate(panel_key(p.id, "slide"), *shown ? 1.0f : 0.0f,
                                                       ImGui::GetIO().DeltaTime, kPanelSlideSeconds)
                        : 1.0f;
  const float taken = size * t;
  // The panel at full size, pushed out beyond the window edge while it slides.
  Rect r = rest_;
  // A left panel of size 200 at t = 0.25, starting at x = 0, spans -150 to 50, and the rest begins
  // at 50. Neighbours therefore move along with the slide.
  switch (p.edge) {
    case Edge::Top: r.max.y = rest_.min.y + taken; r.min.y = r.max.y - size; rest_.min.y += taken; break;
    case Edge::Bottom: r.min.y = rest_.max.y - taken; r.max.y = r.min.y + size; rest_.max.y -= taken; break;
    case Edge::Left: r.max.x = rest_.min.x + taken; r.min.x = r.max.x - size; rest_.min.x += taken; break;
    case Edge::Right: r.min.x = rest_.max.x - taken; r.max.x = r.min.x + size; rest_.max.x -= taken; break;
  }
  // Fully hidden: nothing was taken from the rest, and the body is not called.
  if (t <= 0) return {};
  draw_window(p.id, r, p.look, body);
  if (!p.resizable) return r;

  // The drag edge, on the border towards the rest of the window, drawn last so it wins the hover.
  Rect grip = r;
  const float half = kPanelEdgeGrip / 2;
  switch (p.edge) {
    case Edge::Top: grip = {{r.min.x, r.max.y - half}, {r.max.x, r.max.y + half}}; break;
    case Edge::Bottom: grip = {{r.min.x, r.min.y - half}, {r.max.x, r.min.y + half}}; break;
    case Edge::Left: grip = {{r.max.x - half, r.min.y}, {r.max.x + half, r.max.y}}; break;
    case Edge::Right: grip = {{r.min.x - half, r.min.y}, {r.min.x + half, r.max.y}}; break;
  }
  const Response edge = ctx_.interaction().interact(panel_key(p.id, "edge"), grip);
  // Dragging is tested too, as the pointer can run ahead of the grip.
  if (edge.hovered || edge.dragging) set_cursor(horizontal ? Cursor::ResizeEW : Cursor::ResizeNS);
  // The size at the press stays fixed through the drag, so the delta is added to it and not to a
  // size that already moved.
  if (edge.pressed) m.SetFloat(panel_key(p.id, "start"), size);
  if (edge.dragging) {
    const float start = m.GetFloat(panel_key(p.id, "start"), size);
    const float d = horizontal ? edge.drag_delta.x : edge.drag_delta.y;
    // Right and bottom panels grow against the axis: from 200, a delta of -30 gives 230.
    const float wanted = (p.edge == Edge::Top || p.edge == Edge::Left) ? start + d : start - d;
    // With a minimum of 160, a wanted size of 79 hides the panel, while 100 holds it at 160. A
    // panel without a shown flag stops at its minimum.
    if (shown && wanted < p.min_size / 2) {
      *shown = false;
    } else {
      const float dragged = std::max(wanted, p.min_size);
      // Takes effect in the next frame, since this one is already laid out; the clamp above then
      // limits it to the room.
      m.SetFloat(panel_key(p.id, "size"), dragged);
      // The user has now chosen a size, so it may lie below the default until the panel is next
      // opened.
      m.SetBool(panel_key(p.id, "at least default"), false);
      if (p.keep_size) ctx_.widget_memory().keep_pair(panel_key(p.id, "size"), {dragged, 0});
    }
  }
  return r;
}

Rect PanelLayout::central(const std::string& id, const PanelLook& look, const std::function<void(Rect)>& body) {
  draw_window(id, rest_, look, body);
  return rest_;
}

}  // namespace vorelle::ui
