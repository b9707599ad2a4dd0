#include "app/editor.h"

#include "vl_core/log.h"

#include <imgui.h>

namespace vorelle::editor {

bool Editor::update(ui::Context&) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  bool back = false;
  if (ImGui::Begin("##editor", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::TextUnformatted(folder_.filename().string().c_str());
    back = ImGui::Button("Back to start");
  }
  ImGui::End();
  return back;
}

void Editor::save() {
  ++saves;
  unsaved_changes = false;
  vl::log::info("vorelle::editor", "saved " + folder_.string());
}

}  // namespace vorelle::editor
