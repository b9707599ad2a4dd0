/*
 * Draws editable note text in two forms, a bare ImGui line input and a bordered multi-line field,
 * both editing the caller's string in place. The bare form changes ImGui's style and font scale,
 * which stay in force until undone, so its pushes and pops must match in number.
 */
#include "app/editor/panels/note_field.h"

#include "ui/string_edit.h"
#include "widgets/area.h"
#include "widgets/frame.h"
#include "widgets/text_fields.h"
#include "widgets/theme.h"

#include <imgui.h>

namespace vorelle::panels {
namespace {

constexpr float kNoteFont = 14;
constexpr unsigned kNoteFrameRows = 5;

}  // namespace

ui::Response note_field_body(std::string& text, std::string_view hint, ui::Rgba text_colour, ui::Rgba hint_colour) {
  // The scale is a factor on the current font size: at 16 points it is 14 / 16 = 0.875.
  ImGui::SetWindowFontScale(kNoteFont / ImGui::GetFontSize());
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, ui::style_color(text_colour));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, ui::style_color(hint_colour));
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
  // ImGui reads the hint up to a terminating zero, which a string_view does not promise.
  const std::string hint_z(hint);
  // ImGui writes into the string's own buffer. The size counts the terminating zero, hence the +
  // 1, and text beyond the capacity goes through the resize callback, which gets the string as its
  // user data.
  const bool changed = ImGui::InputTextWithHint("##note", hint_z.c_str(), text.data(), text.capacity() + 1,
                                                ImGuiInputTextFlags_CallbackResize, ui::grow_string, &text);
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(2);
  ImGui::SetWindowFontScale(1);
  ui::Response r;
  // These queries describe the last item submitted, so no other item may come between the input
  // and them.
  r.rect = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  r.hovered = ImGui::IsItemHovered();
  r.has_focus = ImGui::IsItemActive();
  r.changed = changed;
  return r;
}

ui::Response note_frame(ui::Context& ctx, std::string& text, std::string_view hint) {
  namespace role = widgets::theme::role;
  const widgets::theme::Palette p = widgets::palette();
  // The id depends on the caller's ImGui id stack: two note frames in one scope need a pushed id
  // each, or they share it.
  const std::uint32_t id = ImGui::GetID("##note-frame");
  ui::Response r;
  widgets::framed({p.colors[role::WindowBg], p.colors[role::Border], 1, 2, {8, 8, 8, 8}}, [&](float width) {
    r = widgets::text_field_multiline_contents(ctx, text, id, hint, p.colors[role::Text], p.colors[role::FaintText],
                                               kNoteFrameRows, width);
  });
  return r;
}

}  // namespace vorelle::panels
