/*
 * Fills the main viewport with a bare window, reports from update() whether its back button was
 * pressed, and has save_if_changed() pass on to save() only while the folder exists.
 */
#include "app/editor.h"

#include "ui/window_scope.h"
#include "vl_core/log.h"

#include <imgui.h>

namespace vorelle::editor {

// The name reads the parameter before folder_ takes it by move, so project_name has to be declared
// ahead of folder_.
Editor::Editor(std::filesystem::path folder)
    : project_name(folder.stem().string()), folder_(std::move(folder)), remember_(folder_) {}

bool Editor::update(ui::Context&) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  bool back = false;
  const ui::WindowScope window("##editor", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  if (window.visible) {
    ImGui::TextUnformatted(folder_.filename().string().c_str());
    back = ImGui::Button("Back to start");
  }
  return back;
}

void Editor::save() {
  ++saves;
  unsaved_changes = false;
  unsaved_config_changes = false;
  set_status("Saved");
  vl::log::info("vorelle::editor", "saved " + folder_.string());
}

void Editor::save_if_changed() {
  if (!has_unsaved_changes()) return;
  std::error_code ec;
  // The error_code form makes a failed lookup count as no folder instead of throwing.
  if (std::filesystem::exists(folder_, ec)) save();
}

}  // namespace vorelle::editor
