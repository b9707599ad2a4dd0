/*
 * Runs the contents closure first to learn its height, then paints the box behind it on a lower
 * draw channel and reserves the whole box in the layout.
 */
#include "widgets/frame.h"

#include "widgets/area.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::widgets {

ui::Rect framed(const FrameStyle& style, const std::function<void(float inner_width)>& contents) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // Stays at least 1 even when the margins use up the whole width.
  const float inner = std::max(1.0f, width - style.inner.left - style.inner.right);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The contents go on the upper channel, so the frame painted afterwards lies behind them.
  dl->ChannelsSplit(2);
  dl->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos(ImVec2(origin.x + style.inner.left, origin.y + style.inner.top));
  ImGui::BeginGroup();
  contents(inner);
  ImGui::EndGroup();
  // EndGroup makes the group the last item, so this is the lower edge of everything the closure
  // laid out.
  const float bottom = ImGui::GetItemRectMax().y + style.inner.bottom;
  dl->ChannelsSetCurrent(0);
  const ui::Rect rect{{origin.x, origin.y}, {origin.x + width, bottom}};
  ui::Painter& pt = painter();
  pt.fill_rect(rect, style.radius, style.fill);
  pt.stroke_rect(rect, style.radius, style.border, style.border_width, ui::StrokeAt::Inside);
  dl->ChannelsMerge();
  // Going back to the origin lets one Dummy cover margins and contents together, so the next item
  // starts below the box.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(width, rect.height()));
  return rect;
}

}  // namespace vorelle::widgets
