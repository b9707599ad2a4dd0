/*
 * Turns token counts and a cost into short text and draws it as a label with hover text. The
 * formatting functions use only their arguments; usage_line alone touches the interface.
 */
#include "app/editor/panels/agent/usage_line.h"

#include "widgets/area.h"

#include <imgui.h>

#include <cstdio>

namespace vorelle::agent {

std::string token_count_text(std::uint64_t tokens) {
  if (tokens < 1000) return std::to_string(tokens);
  // The unit is chosen before rounding, so 999,960 is still in thousands and comes out as "1000K",
  // not "1M".
  const bool millions = tokens >= 1'000'000;
  const double value = static_cast<double>(tokens) / (millions ? 1e6 : 1e3);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f", value);
  std::string text = buf;
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text + (millions ? "M" : "K");
}

std::string cost_text(double dollars) {
  // Written as a negated comparison so that NaN lands here too, along with zero and negative
  // amounts.
  if (!(dollars >= 0.005)) return "<$0.01";
  char buf[48];
  std::snprintf(buf, sizeof buf, "$%.2f", dollars);
  return buf;
}

std::string usage_text(std::uint64_t tokens, double dollars) {
  return token_count_text(tokens) + " tokens \u00B7 " + cost_text(dollars) + " this chat";
}

std::string usage_detail_text(std::uint64_t input, std::uint64_t output, std::uint64_t cached) {
  return std::to_string(input) + " input, " + std::to_string(output) + " output, " + std::to_string(cached) +
         " cached tokens, at list price";
}

ui::Rect usage_line(ui::Context& ctx, std::string_view detail, std::uint64_t tokens, double dollars, ui::Rgba color) {
  constexpr float kSize = 11;
  widgets::space(4);
  const std::string text = usage_text(tokens, dollars);
  const ui::Vec2 size = widgets::text_size(kSize, text);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size.x, size.y));
  // A label, not a button: hovered for its hover text, never the pointing hand.
  const ui::Rect rect{{at.x, at.y}, {at.x + size.x, at.y + size.y}};
  // The id is made from the text, so it changes whenever the shown numbers do, and two labels with
  // the same text would share it.
  const ui::Response r = ctx.interaction().interact(widgets::id_from("agent usage", text), rect, false);
  widgets::painter().text(r.rect.min, kSize, color, text);
  widgets::hover_text(r, detail);
  return r.rect;
}

}  // namespace vorelle::agent
