#include "app/screens/recorder/device_menus.h"

#include "app/editor/panels/microphones.h"
#include "ui/popup_menu.h"
#include "widgets/check_rows.h"
#include "widgets/theme.h"

#include <imgui.h>

namespace vorelle::recorder {

namespace {

constexpr float kMinWidth = 260;

// White at alpha a, premultiplied, on a dark palette; black at a otherwise.
ImU32 overlay_fill(int a) {
  return widgets::theme::ACTIVE_PALETTE.is_dark() ? ui::toolkit_color({std::uint8_t(a), std::uint8_t(a), std::uint8_t(a), std::uint8_t(a)})
                                         : ui::toolkit_color({0, 0, 0, std::uint8_t(a)});
}

void min_width() { ImGui::Dummy(ImVec2(kMinWidth, 0)); }

}  // namespace

MenuLook::MenuLook(ui::Rgba accent_hover, ui::Rgba overlay_text) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 6));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 2);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_Text, ui::toolkit_color(overlay_text));
  ImGui::PushStyleColor(ImGuiCol_HeaderHovered, overlay_fill(0x24));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, overlay_fill(0x24));
  ImGui::PushStyleColor(ImGuiCol_HeaderActive, overlay_fill(0x30));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, overlay_fill(0x30));
  ImGui::PushStyleColor(ImGuiCol_Header, overlay_fill(0x16));
  ImGui::PushStyleColor(ImGuiCol_NavHighlight, ui::toolkit_color(accent_hover));
}

MenuLook::~MenuLook() {
  ImGui::PopStyleColor(7);
  ImGui::PopStyleVar(4);
}

void camera_menu(ui::Context& ctx, const std::vector<DeviceEntry>& cameras, std::optional<std::string>& camera_id) {
  min_width();
  if (widgets::check_row(ctx, !camera_id, "Don't record camera").clicked) {
    camera_id.reset();
    ui::close_menu();
  }
  for (const DeviceEntry& e : cameras) {
    ImGui::PushID(e.id.c_str());
    if (widgets::check_row(ctx, camera_id == e.id, e.name).clicked) {
      camera_id = e.id;
      ui::close_menu();
    }
    ImGui::PopID();
  }
}

void microphone_menu(ui::Context& ctx, const std::vector<DeviceEntry>& microphones,
                     std::optional<std::string>& microphone_id) {
  min_width();
  if (widgets::check_row(ctx, !microphone_id, "Don't record microphone").clicked) {
    microphone_id.reset();
    ui::close_menu();
  }
  for (const DeviceEntry& e : microphones) {
    ImGui::PushID(e.id.c_str());
    if (widgets::check_row(ctx, microphone_id == e.id, e.name).clicked) {
      microphone_id = e.id;
      voice::set_preferred_microphone(vl_capture::AudioDevice{e.id, e.name, false});
      ui::close_menu();
    }
    ImGui::PopID();
  }
}

void system_audio_menu(ui::Context& ctx, bool available, bool& record_system_audio) {
  min_width();
  if (widgets::check_row(ctx, !record_system_audio, "Don't record system audio").clicked) {
    record_system_audio = false;
    ui::close_menu();
  }
  // A click on the faded row changes nothing, so the menu stays.
  if (system_audio_row(ctx, available, record_system_audio).clicked && available) {
    record_system_audio = true;
    ui::close_menu();
  }
}

ui::Response system_audio_row(ui::Context& ctx, bool enabled, bool record_system_audio) {
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = widgets::check_row(ctx, record_system_audio, "Record system audio from all apps");
  ImGui::EndDisabled();
  return r;
}

}  // namespace vorelle::recorder
