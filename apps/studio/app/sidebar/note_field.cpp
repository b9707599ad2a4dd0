/*
 * Draws a frameless one-line text input that edits the caller's string in place and reports the
 * result as a ui::Response. ImGui writes straight into the string's buffer and calls grow_string
 * when the text outgrows it.
 */
#include "app/sidebar/note_field.h"

#include "widgets/area.h"

#include <imgui.h>

namespace vorelle::sidebar {
namespace {

constexpr float kNoteFont = 14;

int grow_string(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* s = static_cast<std::string*>(data->UserData);
    // Resizing may move the buffer, so ImGui must be given the new pointer before it goes on
    // writing.
    s->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = s->data();
  }
  return 0;
}

}  // namespace

ui::Response note_field_body(std::string& text, std::string_view hint, ui::Rgba text_colour, ui::Rgba hint_colour) {
  // The factor brings the current font to 14: a size of 16 gives 0.875. It is set back to 1 below,
  // so later widgets in the window are unaffected.
  ImGui::SetWindowFontScale(kNoteFont / ImGui::GetFontSize());
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(ui::toolkit_color(text_colour)));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, ImGui::ColorConvertU32ToFloat4(ui::toolkit_color(hint_colour)));
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  // A string_view need not end in a zero byte, which ImGui's hint requires.
  const std::string hint_z(hint);
  // The extra 1 counts the terminator, which capacity() leaves out.
  const bool changed = ImGui::InputTextWithHint("##note", hint_z.c_str(), text.data(), text.capacity() + 1,
                                                ImGuiInputTextFlags_CallbackResize, grow_string, &text);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(2);
  ImGui::SetWindowFontScale(1);
  ui::Response r;
  r.rect = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  r.hovered = ImGui::IsItemHovered();
  r.has_focus = ImGui::IsItemActive();
  r.changed = changed;
  return r;
}

}  // namespace vorelle::sidebar
