#include "app/editor/panels/sidebar/colour_row.h"

#include <imgui.h>

#include <string>

namespace vorelle::sidebar {

bool colour_row(std::string_view label, float rgb[3]) {
  ImGui::TextUnformatted(label.data(), label.data() + label.size());
  const std::string id = "##colour " + std::string(label);
  ImGui::PushID(id.c_str());
  ImGui::BeginChild("##swatch", ImVec2(0, ImGui::GetFrameHeightWithSpacing()), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
  // Alpha stays 1: the colour is written without one.
  const bool changed = ImGui::ColorEdit3("##picker", rgb, ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel);
  ImGui::EndChild();
  ImGui::PopID();
  return changed;
}

}  // namespace vorelle::sidebar
