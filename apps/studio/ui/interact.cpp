#include "ui/interact.h"

#include "ui/hit_index.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace vorelle::ui {
namespace {

// Whether the toolkit is drawing a pop-up (a menu, a sub-menu, a combo's list, a dialog).
bool drawing_popup() {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  return g && g->CurrentWindow && (g->CurrentWindow->RootWindow->Flags & ImGuiWindowFlags_Popup) != 0;
}

// The clip rectangle of the window being drawn, as its draw list cuts what is painted now. None
// outside every window: the toolkit's implicit window of the frame clips nothing of ours.
std::optional<Rect> drawing_clip() {
  const ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g || !g->CurrentWindow || g->CurrentWindow->IsFallbackWindow) return std::nullopt;
  const ImDrawList& list = *g->CurrentWindow->DrawList;
  const ImVec2 min = list.GetClipRectMin(), max = list.GetClipRectMax();
  return Rect{{min.x, min.y}, {max.x, max.y}};
}

Rect overlap(Rect a, Rect b) {
  return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
          {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

}  // namespace

std::optional<std::uint32_t> Interaction::top_of(bool in_popup) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (it->in_popup != in_popup || !shows(it->visible)) continue;
    if (it->kept >= 0) {
      if (const HitIndex::Hit* h = kept_[static_cast<std::size_t>(it->kept)]->top_at(pointer_)) return h->id;
    } else if (it->rect.contains(pointer_)) {
      return it->id;
    }
  }
  return std::nullopt;
}

std::optional<Rect> Interaction::shown_area() const {
  const std::optional<Rect> clip = drawing_clip();
  if (!clip) return visible_;
  return visible_ ? overlap(*visible_, *clip) : *clip;
}

void Interaction::begin_frame(Vec2 pointer, bool pointer_known, bool button_down, bool button_pressed,
                              bool button_released, float drag_threshold) {
  previous_pointer_ = pointer_known_ && pointer_known ? pointer_ : pointer;
  pointer_ = pointer;
  secondary_ = double_ = false;
  pointer_known_ = pointer_known;
  down_ = button_down;
  pressed_ = button_pressed;
  released_ = button_released;
  threshold_ = drag_threshold;
  // The last widget drawn under the pointer in the frame on screen is the one on top.
  // The rows of the open pop-ups first, then nothing under a pop-up, then the rest.
  top_.reset();
  if (pointer_known_) {
    top_ = top_of(true);
    const bool under_popup =
        std::any_of(popups_.begin(), popups_.end(), [&](const Rect& r) { return r.contains(pointer_); });
    if (!top_ && !under_popup) top_ = top_of(false);
  }
  hits_.clear();
  kept_.clear();
  hand_cursor_ = resize_cursor_ = false;
  if (pressed_) {
    active_.reset();
    dragged_ = false;
    press_at_ = pointer_;
  }
}

void Interaction::set_clicks(bool secondary_clicked, bool double_clicked) {
  secondary_ = secondary_clicked;
  double_ = double_clicked;
}

void Interaction::end_frame() {
  if (!down_ && !pressed_) active_.reset();
}

void Interaction::keep_hits(std::shared_ptr<const HitIndex> hits) {
  if (!hits) return;
  hits_.push_back({0, {}, static_cast<int>(kept_.size()), shown_area(), drawing_popup()});
  kept_.push_back(std::move(hits));
}

Response Interaction::interact(std::uint32_t id, Rect rect, bool clickable) {
  hits_.push_back({id, rect, -1, shown_area(), drawing_popup()});
  return respond(id, rect, clickable);
}

Response Interaction::respond(std::uint32_t id, Rect rect, bool clickable) {
  Response r;
  r.rect = rect;
  if (blocked_) return r;
  const bool shown = shows(shown_area());
  r.hovered = pointer_known_ && top_ == id && rect.contains(pointer_) && shown;
  if (!clickable) return r;
  if (r.hovered) hand_cursor_ = true;
  r.secondary_clicked = r.hovered && secondary_;
  r.double_clicked = r.hovered && double_;
  if (pressed_ && r.hovered) {
    active_ = id;
    r.pressed = true;
  }
  if (active_ != id) return r;
  const Vec2 delta{pointer_.x - press_at_.x, pointer_.y - press_at_.y};
  if (!dragged_ && (down_ || released_) && std::hypot(delta.x, delta.y) >= threshold_) {
    dragged_ = true;
    r.drag_started = true;
  }
  r.dragging = dragged_ && down_;
  r.drag_delta = delta;
  if (down_) r.frame_delta = {pointer_.x - previous_pointer_.x, pointer_.y - previous_pointer_.y};
  if (released_) r.clicked = !dragged_ && rect.contains(pointer_) && shown;
  return r;
}

}  // namespace vorelle::ui
