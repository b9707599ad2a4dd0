#include "app/editor/panels/sidebar/slider_row.h"

#include <imgui.h>

#include <string>

namespace vorelle::sidebar {

widgets::SliderResult slider_row(ui::Context&, std::string_view label, double& value, std::string_view suffix,
                                 double min, double max) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label.data(), label.data() + label.size());
  ImGui::SameLine();
  const std::string format = widgets::slider_format(min, max, suffix);
  const std::string id = "##" + std::string(label);
  widgets::SliderResult out;
  ImGui::SetNextItemWidth(-1);
  out.slider.changed = ImGui::SliderScalar(id.c_str(), ImGuiDataType_Double, &value, &min, &max, format.c_str(),
                                           ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat);
  widgets::read_gesture(out);
  return out;
}

}  // namespace vorelle::sidebar
