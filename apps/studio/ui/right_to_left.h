#pragma once
// A row laid out from its right edge leftwards, as the toolkit's own layouts cannot: each item
// says its size first and is placed left of the one before, centred on the row's vertical
// middle, with the toolkit's item spacing between items. The panels' input rows and the
// editor's bars put their action at the right edge this way and let a field take the room left.

#include "ui/interact.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

namespace vorelle::ui {

class RightToLeft {
 public:
  RightToLeft(Rect rect, float spacing) : rect_(rect), right_(rect.max.x), spacing_(spacing) {}

  const Rect& rect() const { return rect_; }
  // The area of the item placed last.
  const Rect& last() const { return last_; }
  // The width left of the items placed so far, less the spacing before the next one.
  float room() const { return std::max(0.0f, right_ - (placed_ ? spacing_ : 0) - rect_.min.x); }

  // Where an item of `size` goes; the layout cursor is moved to its top-left corner, so the
  // next widget drawn lands there.
  Rect place(Vec2 size) {
    const float right = right_ - (placed_ ? spacing_ : 0);
    const float top = rect_.center().y - size.y / 2;
    const Rect at{{right - size.x, top}, {right, top + size.y}};
    right_ = at.min.x;
    placed_ = true;
    last_ = at;
    ImGui::SetCursorScreenPos(ImVec2(at.min.x, at.min.y));
    return at;
  }

  // Runs `draw` in an area that takes all the room left, `height` high and centred, for a widget
  // that fills the width it is given (a text field); returns what `draw` returns.
  template <class F>
  auto fill(float height, F&& draw) {
    const Rect at = place({room(), height});
    ImGui::BeginChild(ImGui::GetID("##fill"), ImVec2(std::max(1.0f, at.width()), height), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                          ImGuiWindowFlags_NoScrollWithMouse);
    struct End {
      ~End() { ImGui::EndChild(); }
    } end;
    return std::forward<F>(draw)();
  }

 private:
  Rect rect_;
  Rect last_{};
  float right_;
  float spacing_;
  bool placed_ = false;
};

}  // namespace vorelle::ui
