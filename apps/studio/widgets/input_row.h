#pragma once
// The one-line input row of the sidebar panels (photo search, music search, a pasted track
// link): a strip 38 high and as wide as the caller asks, laid out from right to left, so the
// action added first sits at the right edge and the text field added after it takes the room
// to its left. The row keeps no state of its own.

#include "ui/context.h"
#include "ui/right_to_left.h"
#include "widgets/area.h"

#include <imgui.h>

#include <utility>

namespace vorelle::widgets {

inline constexpr float kInputRowHeight = 38;

template <class R>
struct InputRowResult {
  R inner;                // what the contents returned
  ui::Response response;  // covers the row's area
};

// Runs `contents` once with the row's right-to-left area (`ui::RightToLeft&`). The width is used
// as given; only the height is fixed. The layout cursor then moves on past the row.
template <class F>
auto input_row(ui::Context& ctx, float width, F&& contents) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ui::Rect rect{{at.x, at.y}, {at.x + width, at.y + kInputRowHeight}};
  ImGui::PushID(static_cast<int>(next_auto_id(ctx)));
  advance_auto_id(ctx);
  ui::RightToLeft row(rect, ImGui::GetStyle().ItemSpacing.x);
  InputRowResult<decltype(std::forward<F>(contents)(row))> out{std::forward<F>(contents)(row), {}};
  ImGui::PopID();
  // Allocated after the contents, so that the row does not take the hover from its controls.
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(width, kInputRowHeight));
  out.response.rect = rect;
  out.response.hovered = ImGui::IsItemHovered();
  return out;
}

}  // namespace vorelle::widgets
