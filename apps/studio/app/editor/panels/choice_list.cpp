/*
 * Offers the user's voices as chips and runs the two-step deletion of one. ask_voice_delete stores
 * an id in the widget memory, and confirm_voice_delete then draws the question on later calls
 * until Cancel or Delete removes that id. Only the id is stored, so the voice is looked up afresh
 * in the caller's list each time.
 */
#include "app/editor/panels/choice_list.h"

#include "widgets/area.h"
#include "widgets/buttons.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace vorelle::panels {
namespace {

namespace role = widgets::theme::role;

// One key for the whole program, not per window: the voice list and the My voice panel ask
// the same question.
std::uint32_t pending_key() {
  static const std::uint32_t key = ImHashStr("my_voice_hover_delete");
  return key;
}

}  // namespace

widgets::ChipPick my_voice_chips(ui::Context& ctx, std::span<const std::string> names,
                                 std::optional<std::size_t> current, float text_width, bool busy, bool blocked) {
  return widgets::chip_list(ctx, {names, current, text_width, true,
                                  widgets::AddChip{"Add a voice", "Record your voice", busy || blocked}, nullptr});
}

std::optional<std::string> voice_delete_pending(ui::Context& ctx) {
  const std::string* id = ctx.widget_memory().text(pending_key());
  // Returned as a copy, so the caller's id stays valid after the stored text is forgotten.
  return id ? std::optional<std::string>(*id) : std::nullopt;
}

void ask_voice_delete(ui::Context& ctx, std::string_view voice_id) {
  ctx.widget_memory().set_text(pending_key(), std::string(voice_id));
}

bool confirm_voice_delete(ui::Context& ctx, std::span<const vl_services::my_voice::MyVoice> voices,
                          std::optional<std::string>& message) {
  const widgets::theme::Palette p = widgets::palette();
  const std::optional<std::string> pending = voice_delete_pending(ctx);
  if (!pending) return false;
  const auto voice = std::find_if(voices.begin(), voices.end(), [&](const auto& v) { return v.id == *pending; });
  // The pending voice may belong to a list other than this one, so the id is left in place.
  if (voice == voices.end()) return false;

  widgets::space(6);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float avail = ImGui::GetContentRegionAvail().x;
  constexpr float kRowHeight = 30;
  // Centres a control of frame height in the 30-point row. It is called before each button because
  // SameLine returns to the previous item's line, and only x is kept from the cursor.
  const auto button_top = [&] {
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, origin.y + (kRowHeight - ImGui::GetFrameHeight()) / 2));
  };
  button_top();
  const bool cancel = widgets::secondary_button(ctx, "Cancel").clicked;
  ImGui::SameLine();
  button_top();
  const ui::Response del = widgets::secondary_button(ctx, "Delete");
  widgets::hover_text(del, "Takes already read keep their audio");
  ImGui::SameLine();
  const float left = ImGui::GetCursorScreenPos().x;
  ui::Painter& pt = widgets::painter();
  // The question gets the width left after both buttons and is shortened to fit; max keeps that
  // width from going negative in a narrow panel.
  const widgets::FittedLabel question = widgets::fit_label(
      "Delete " + voice->name + "?", std::max(0.0f, origin.x + avail - left),
      [&pt](std::string_view s) { return pt.measure_text(12.5f, s).x; });
  const ui::Vec2 ts = pt.measure_text(12.5f, question.text);
  pt.text({left, origin.y + (kRowHeight - ts.y) / 2}, 12.5f, p.colors[role::MutedText], question.text);
  // The buttons and the painted text were placed by hand, so the row is reserved again from its
  // start at full width.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(avail, kRowHeight));

  if (cancel) ctx.widget_memory().forget_text(pending_key());
  if (del.clicked) {
    // Forgotten before the deletion is tried, so a failure shows its message without the question
    // staying open.
    ctx.widget_memory().forget_text(pending_key());
    const auto deleted = vl_services::my_voice::delete_voice(voice->id);
    message = deleted ? std::nullopt : std::optional<std::string>(deleted.error());
  }
  // True also on the call that takes the answer, since the row was drawn then.
  return true;
}

}  // namespace vorelle::panels
