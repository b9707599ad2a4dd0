/*
 * Draws a colour picker row and converts between the project's colour texts and the three floats
 * ImGui edits. color_row ties these together: it parses the text, lets colour_row edit the numbers
 * and formats them again only after a change.
 */
#include "app/editor/panels/sidebar/colour_row.h"

#include "vl_render/color.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace vorelle::sidebar {

bool colour_row(std::string_view label, float rgb[3]) {
  // The picker inside has the same ID in each row, so the label is what tells rows apart; it must
  // be unique among its neighbours.
  const std::string id = "##colour " + std::string(label);
  ImGui::PushID(id.c_str());
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label.data(), label.data() + label.size());
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetContentRegionMax().x - ImGui::GetFrameHeight()));
  // Alpha stays 1: the colour is written without one.
  const bool changed = ImGui::ColorEdit3("##picker", rgb, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel);
  ImGui::PopID();
  return changed;
}

std::array<float, 3> shown_colour(std::string_view text) {
  const std::optional<vl_render::Color> c = vl_render::parse_hex_color(text);
  if (!c) return {0, 0, 0};
  return {c->red, c->green, c->blue};
}

std::string colour_text(const std::array<float, 3>& rgb) {
  // A channel of 0.5 gives 127.5, cut to 127 and written as 7f.
  const auto byte = [](float c) { return static_cast<unsigned>(std::clamp(c * 255.0f, 0.0f, 255.0f)); };
  // Room for the hash, six digits and the closing null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
  return text;
}

bool color_row(std::string_view label, std::string& text) {
  std::array<float, 3> rgb = shown_colour(text);
  // Without a change the text is left alone, so a short "#rgb" isn't rewritten just by being
  // shown.
  if (!colour_row(label, rgb.data())) return false;
  text = colour_text(rgb);
  return true;
}

}  // namespace vorelle::sidebar
