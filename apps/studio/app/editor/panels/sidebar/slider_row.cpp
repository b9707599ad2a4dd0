/*
 * Draws a label and its slider on one line; the slider takes the width the label leaves, and its
 * result is returned unchanged.
 */
#include "app/editor/panels/sidebar/slider_row.h"

#include <imgui.h>

namespace vorelle::sidebar {

widgets::SliderResult slider_row(ui::Context&, std::string_view label, double& value, std::string_view suffix,
                                 double min, double max) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(label.data(), label.data() + label.size());
  ImGui::SameLine();
  return widgets::value_slider(label, value, min, max, suffix, ImGui::GetContentRegionAvail().x);
}

}  // namespace vorelle::sidebar
