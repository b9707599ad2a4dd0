/*
 * Draws an unframed ImGui text input that edits the caller's string in place, and reports its
 * state as a ui::Response.
 */
#include "app/editor/panels/sidebar/note_field.h"

#include "ui/string_edit.h"
#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

constexpr float kNoteFont = 14;

}  // namespace

ui::Response note_field_body(std::string& text, std::string_view hint, ui::Rgba text_colour, ui::Rgba hint_colour) {
  // The scale is relative to the current font size: at 20 points it is 0.7, giving 14.
  ImGui::SetWindowFontScale(kNoteFont / ImGui::GetFontSize());
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, ui::style_color(text_colour));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, ui::style_color(hint_colour));
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  // ImGui needs a terminated string, which a string_view does not promise.
  const std::string hint_z(hint);
  // The size includes the terminator, and grow_string enlarges the string when typing outgrows it.
  const bool changed = ImGui::InputTextWithHint("##note", hint_z.c_str(), text.data(), text.capacity() + 1,
                                                ImGuiInputTextFlags_CallbackResize, ui::grow_string, &text);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(2);
  ImGui::SetWindowFontScale(1);
  ui::Response r;
  // These queries refer to the last item, so no other widget may come between.
  r.rect = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  r.hovered = ImGui::IsItemHovered();
  r.has_focus = ImGui::IsItemActive();
  r.changed = changed;
  return r;
}

}  // namespace vorelle::sidebar
