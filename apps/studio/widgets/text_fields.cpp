/*
 * Draws ImGui text edits with their own background and border suppressed, so that the surrounding
 * frame supplies the look. A framed field takes its id from the area's auto id, asks whether that
 * edit is active to pick the border colour, draws the edit inside the frame and then moves the
 * auto id on. The edits write into the caller's string, while the read-only line works on a copy.
 */
#include "widgets/text_fields.h"

#include "ui/string_edit.h"
#include "ui/text_focus.h"
#include "widgets/area.h"
#include "widgets/frame.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace vorelle::widgets {

namespace role = widgets::theme::role;

namespace {

// Mixed into the auto id by XOR, so a one-line and a multi-line field at the same auto id still
// get different ids.
constexpr std::uint32_t kTextFieldSalt = 0x7e47f1e1;
constexpr std::uint32_t kMultilineSalt = 0x3a11ce5d;
constexpr float kFieldFont = 14;

// The id the toolkit gives the edit made under `id` (asked before drawing for the focus).
ImGuiID edit_id(std::uint32_t id) {
  // ImGui hashes a label with the id stack, so the result matches the edit only if the pushed id,
  // the label "##edit" and the stack around them are the same as when it is drawn.
  ImGui::PushID(static_cast<int>(id));
  const ImGuiID out = ImGui::GetID("##edit");
  ImGui::PopID();
  return out;
}

// Reads ImGui's last item, so call it right after the edit, before anything else is laid out.
// `changed` is left for the caller to fill in.
ui::Response item_response() {
  ui::Response r;
  r.hovered = ImGui::IsItemHovered();
  r.has_focus = ImGui::IsItemActive();
  r.lost_focus = ImGui::IsItemDeactivated();
  r.rect = {{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y},
            {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  return r;
}

// Frameless, transparent, no padding of its own: the kit's frame draws around it, and marks the
// focus on its own outline.
struct BareEditStyle {
  // The destructor pops by count, two variables and six colours. A push added here needs its count
  // raised there, or ImGui's style stacks go out of balance.
  BareEditStyle(ui::Rgba text, ui::Rgba hint, ImVec2 padding) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_NavHighlight, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, ui::style_color(text));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, ui::style_color(hint));
  }
  ~BareEditStyle() {
    ImGui::PopStyleColor(6);
    ImGui::PopStyleVar(2);
  }
};

FrameStyle field_frame(const widgets::theme::Palette& p, bool focused, Margins inner) {
  return {p.colors[role::WindowBg], p.colors[focused ? role::Accent : role::Border], 1, 4, inner};
}

}  // namespace

ui::Response text_field(ui::Context& ctx, std::string& text, std::string_view hint) {
  const widgets::theme::Palette p = palette();
  const std::uint32_t id = next_auto_id(ctx) ^ kTextFieldSalt;
  ui::escape_leaves_field(ctx, edit_id(id));
  const bool focused = ImGui::GetActiveID() == edit_id(id);
  ui::Response r;
  framed(field_frame(p, focused, {12, 12, 0, 0}), [&](float width) {
    // Centres the text in 36 points: a 14-point font gets 11 above and below. A font taller than
    // 36 gets no padding.
    const float pad_y = std::max(0.0f, (36 - ImGui::GetFontSize()) / 2);
    const BareEditStyle style(p.colors[role::Text], p.colors[role::FaintText], ImVec2(0, pad_y));
    // ImGui needs a terminated hint, which a string_view does not promise.
    const std::string hint_z(hint);
    ImGui::PushID(static_cast<int>(id));
    ImGui::SetNextItemWidth(width);
    // The edit works in the string's own storage, whose size is the capacity plus one byte for the
    // terminator. Through the resize callback `grow_string` receives `text` when the string has to
    // follow the edit.
    const bool changed = ImGui::InputTextWithHint("##edit", hint_z.c_str(), text.data(), text.capacity() + 1,
                                                  ImGuiInputTextFlags_CallbackResize, ui::grow_string, &text);
    ImGui::PopID();
    // Taken inside the frame's callback, while the edit is still the last item.
    r = item_response();
    r.changed = changed;
  });
  advance_auto_id(ctx);
  return r;
}

ui::Response chapter_title_field(ui::Context& ctx, float min_width, std::string& title) {
  // A `min_width` of 40 gives 60, one of 200 stays 200.
  const float width = std::max(min_width, 60.0f);
  // The frame takes the width it is given; a child area of the field's height gives it at least
  // the minimum in a narrower list.
  ImGui::PushID(static_cast<int>(next_auto_id(ctx)));
  ImGui::BeginChild("##chapter-title", ImVec2(width, 36), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
  const ui::Response r = text_field(ctx, title, "Chapter title");
  // ImGui requires EndChild whatever BeginChild returned, so its result is not tested.
  ImGui::EndChild();
  ImGui::PopID();
  advance_auto_id(ctx);
  return r;
}

ui::Response text_field_multiline_contents(ui::Context& ctx, std::string& text, std::uint32_t id,
                                           std::string_view hint, ui::Rgba text_color, ui::Rgba hint_color,
                                           unsigned rows, float width) {
  ui::escape_leaves_field(ctx, edit_id(id));
  const BareEditStyle style(text_color, hint_color, ImVec2(0, 0));
  const float height = static_cast<float>(std::max(1u, rows)) * ImGui::GetTextLineHeight();
  ImGui::PushID(static_cast<int>(id));
  const bool changed = ImGui::InputTextMultiline("##edit", text.data(), text.capacity() + 1, ImVec2(width, height),
                                                 ImGuiInputTextFlags_CallbackResize, ui::grow_string, &text);
  ImGui::PopID();
  ui::Response r = item_response();
  r.changed = changed;
  // Wrapped within the field, which is as wide as the text it holds wraps.
  if (text.empty() && !hint.empty()) painter().text(r.rect.min, kFieldFont, hint_color, hint, std::nullopt, r.rect.width());
  return r;
}

ui::Response text_field_multiline(ui::Context& ctx, std::string& text, std::string_view hint, unsigned rows) {
  const widgets::theme::Palette p = palette();
  // The same id goes to the focus test and to the contents, which keeps the border in step with
  // the edit.
  const std::uint32_t id = next_auto_id(ctx) ^ kMultilineSalt;
  const bool focused = ImGui::GetActiveID() == edit_id(id);
  ui::Response r;
  framed(field_frame(p, focused, {12, 12, 8, 8}), [&](float width) {
    r = text_field_multiline_contents(ctx, text, id, hint, p.colors[role::Text], p.colors[role::FaintText], rows,
                                      width);
  });
  advance_auto_id(ctx);
  return r;
}

ui::Response read_only_line(std::string_view text, std::uint32_t id, float width, float height, float font_size,
                            ui::Rgba text_color, std::string_view hover) {
  // The scale is relative to the current font size: 12 points wanted at a current 16 gives 0.75.
  // The padding below must follow it, since it reads the scaled size.
  ImGui::SetWindowFontScale(font_size / ImGui::GetFontSize());
  const float pad_y = std::max(0.0f, (height - ImGui::GetFontSize()) / 2);
  const BareEditStyle style(text_color, text_color, ImVec2(0, pad_y));
  // InputText wants a writable, terminated buffer even when read-only, so it gets a copy that
  // lives for this call.
  std::string shown(text);
  ImGui::PushID(static_cast<int>(id));
  ImGui::SetNextItemWidth(width);
  ImGui::InputText("##line", shown.data(), shown.size() + 1, ImGuiInputTextFlags_ReadOnly);
  ImGui::PopID();
  // The scale belongs to the window and would otherwise carry over to later text in it.
  ImGui::SetWindowFontScale(1);
  ui::Response r = item_response();
  hover_text(r, hover);
  return r;
}

}  // namespace vorelle::widgets
