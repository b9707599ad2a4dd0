/*
 * Draws the device menus' rows with ImGui and writes a click straight into the caller's choice.
 * The camera and microphone menus share device_rows, where an empty optional means the device is
 * not recorded; system audio has a plain bool and its own two rows. A row that takes a choice also
 * closes the menu. MenuLook supplies the style around such rows and must live until they are
 * drawn.
 */
#include "app/screens/recorder/device_menus.h"

#include "app/editor/panels/microphones.h"
#include "ui/popup_menu.h"
#include "widgets/check_rows.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <string_view>

namespace vorelle::recorder {

namespace {

constexpr float kMinWidth = 260;

// White at alpha a, premultiplied, on a dark palette; black at a otherwise.
ImU32 overlay_fill(int a) {
  // Premultiplied white has its colour channels equal to its alpha, hence the same value four
  // times; black needs only the alpha.
  return widgets::theme::ACTIVE_PALETTE.is_dark() ? ui::toolkit_color({std::uint8_t(a), std::uint8_t(a), std::uint8_t(a), std::uint8_t(a)})
                                         : ui::toolkit_color({0, 0, 0, std::uint8_t(a)});
}

// An item of no height that holds the content at least this wide when the labels are short.
void min_width() { ImGui::Dummy(ImVec2(kMinWidth, 0)); }

// "Don't record …" first, then a row a device; a click takes the row's choice and closes the
// menu. The device chosen, none when no device row was clicked.
const DeviceEntry* device_rows(ui::Context& ctx, const std::vector<DeviceEntry>& devices,
                               std::optional<std::string>& chosen_id, std::string_view none_label) {
  min_width();
  if (widgets::check_row(ctx, !chosen_id, none_label).clicked) {
    chosen_id.reset();
    ui::close_menu();
  }
  // Points into the caller's list, so the result is good only while that list is unchanged.
  const DeviceEntry* picked = nullptr;
  for (const DeviceEntry& e : devices) {
    // The device's id seeds the ImGui ids, so two devices with the same name do not clash. The
    // loop runs on after a click, which keeps each push matched by its pop.
    ImGui::PushID(e.id.c_str());
    // An empty choice equals no id. A chosen id that is not in the list ticks no row, not even the
    // first one.
    if (widgets::check_row(ctx, chosen_id == e.id, e.name).clicked) {
      chosen_id = e.id;
      picked = &e;
      ui::close_menu();
    }
    ImGui::PopID();
  }
  return picked;
}

}  // namespace

MenuLook::MenuLook(ui::Rgba accent_hover, ui::Rgba overlay_text) {
  // Only the vertical spacing changes; the horizontal one is taken over from the current style.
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
  // These counts must match the constructor's pushes, seven colours and four variables. ImGui pops
  // the newest first, so anything pushed inside the scope has to be popped before it ends.
  ImGui::PopStyleColor(7);
  ImGui::PopStyleVar(4);
}

void camera_menu(ui::Context& ctx, const std::vector<DeviceEntry>& cameras, std::optional<std::string>& camera_id) {
  device_rows(ctx, cameras, camera_id, "Don't record camera");
}

void microphone_menu(ui::Context& ctx, const std::vector<DeviceEntry>& microphones,
                     std::optional<std::string>& microphone_id) {
  // Null covers both no click and the "Don't record" row, so turning the microphone off leaves the
  // preferred one as it was.
  if (const DeviceEntry* e = device_rows(ctx, microphones, microphone_id, "Don't record microphone"))
    panels::set_preferred_microphone(vl_capture::AudioDevice{e->id, e->name, false});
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
  // Called with false as well, so that the EndDisabled below always has its partner.
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = widgets::check_row(ctx, record_system_audio, "Record system audio from all apps");
  ImGui::EndDisabled();
  return r;
}

}  // namespace vorelle::recorder
