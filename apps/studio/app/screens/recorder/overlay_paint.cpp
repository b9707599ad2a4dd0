#include "app/screens/recorder/overlay_paint.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vorelle::recorder::overlay {

void backdrop(const std::optional<ui::Texture>& texture, ui::Rect a) {
  if (!texture) return;
  ImGui::GetWindowDrawList()->AddImage(texture->id, ImVec2(a.min.x, a.min.y), ImVec2(a.max.x, a.max.y));
}

void dim_around(ui::Painter& p, ui::Rect a, ui::Rect s) {
  p.fill_rect({{a.min.x, a.min.y}, {a.max.x, s.min.y}}, 0, kDim);
  p.fill_rect({{a.min.x, s.max.y}, {a.max.x, a.max.y}}, 0, kDim);
  p.fill_rect({{a.min.x, s.min.y}, {s.min.x, s.max.y}}, 0, kDim);
  p.fill_rect({{s.max.x, s.min.y}, {a.max.x, s.max.y}}, 0, kDim);
}

void pill(ui::Painter& p, ui::Vec2 c, ui::Vec2 size, float radius, float text_size, std::string_view text) {
  const ui::Vec2 m = p.measure_text(text_size, text);
  const float w = std::max(size.x, m.x + 2 * kPillMargin);
  p.fill_rect({{c.x - w / 2, c.y - size.y / 2}, {c.x + w / 2, c.y + size.y / 2}}, radius, kPill);
  p.text({c.x - m.x / 2, c.y - m.y / 2}, text_size, ui::kOpaqueWhite, text);
}

long long rounded(double v) { return std::isnan(v) ? 0 : static_cast<long long>(std::round(v)); }

}  // namespace vorelle::recorder::overlay
