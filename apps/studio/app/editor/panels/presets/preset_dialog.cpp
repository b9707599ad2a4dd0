#include "app/editor/panels/presets/preset_dialog.h"

#include "app/base/quit_keys.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/presets/preset_actions.h"
#include "ui/context.h"
#include "ui/input.h"
#include "ui/modal.h"
#include "ui/right_to_left.h"
#include "ui/text_focus.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>

namespace vorelle::presets {
namespace {

constexpr float kWidth = 360, kButtonHeight = 32;
constexpr const char* kNote =
    "Presets keep every setting except the crop and are listed in the Presets menu of every project.";

struct ModeTexts {
  const char* title;
  const char* confirm;
};

ModeTexts texts(const PresetDialogMode& mode) {
  constexpr ModeTexts kTexts[] = {
      {"Save preset as", "Save"}, {"Rename preset", "Rename"}, {"Delete preset", "Delete"}};
  return kTexts[mode.index()];
}

// A line of `size`-point text in `color` at the layout cursor, wrapped to the area's width.
void label(float size, ui::Rgba color, std::string_view text) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float wrap = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const ui::Vec2 ts = widgets::text_size(size, text, wrap);
  ImGui::Dummy(ImVec2(ts.x, ts.y));
  widgets::painter().text({at.x, at.y}, size, color, text, std::nullopt, wrap);
}

// Whether the frame's input holds a key-down of one of `keys`, even one another widget (the
// modal's own Escape) already took.
bool pressed(std::initializer_list<int> keys) {
  for (int k : keys)
    if (ImGui::IsKeyPressed(k, false)) return true;
  return false;
}

float button_width(std::string_view text) {
  return widgets::text_size(14, text).x + 2 * ImGui::GetStyle().FramePadding.x;
}

}  // namespace

void preset_dialog_buttons(ui::Context& ctx, std::string_view label, bool enter, bool escape, const editor::EditorView& view,
                           PresetDialog& state, bool& close) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  ui::RightToLeft row({{at.x, at.y}, {at.x + width, at.y + kButtonHeight}}, ImGui::GetStyle().ItemSpacing.x);
  // A deleted preset cannot be had back: Cancel keeps it, is Enter's and stands at the row's right
  // end as the primary button, Delete is a danger left of it, as in every question that loses work.
  const bool deletes = std::holds_alternative<DeletePreset>(state.mode);
  ui::Response confirm_button, cancel_button;
  const auto place_confirm = [&] {
    row.place({button_width(label), kButtonHeight});
    confirm_button = widgets::choice_button(ctx, label, deletes ? widgets::ChoiceLook::Loses : widgets::ChoiceLook::Asked);
  };
  const auto place_cancel = [&] {
    row.place({button_width("Cancel"), kButtonHeight});
    cancel_button = widgets::choice_button(ctx, "Cancel", deletes ? widgets::ChoiceLook::Keeps : widgets::ChoiceLook::Plain);
  };
  if (deletes) place_cancel(), place_confirm();
  else place_confirm(), place_cancel();
  view.controls[std::string("preset dialog ") + std::string(label)] = confirm_button.rect;
  view.controls["preset dialog Cancel"] = cancel_button.rect;
  const bool confirm = confirm_button.clicked;
  const bool cancel = cancel_button.clicked || (enter && deletes);
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(width, kButtonHeight));
  // The frame that sees the confirmed action end closes the dialog or shows why not.
  if (preset_dialog_written(view, state)) {
    close = true;
  } else if (confirm || (enter && !deletes)) {
    confirm_preset_dialog(view, state);
    // Nothing else wakes the window when the disk is done: the end asks for the frame that sees it.
    if (state.writing) state.writing->handle.wake_on_end(ctx.repaint_signal());
  } else if (cancel || escape) {
    close = true;
  }
}

void preset_dialog_contents(ui::Context& ctx, PresetDialog& state, ui::Rgba title_color, ui::Rgba error_color,
                            const editor::EditorView& view, bool& close) {
  ImGui::Dummy(ImVec2(kWidth, 0));  // the dialog is 360 points wide
  ImGui::PushItemWidth(kWidth);
  const ModeTexts t = texts(state.mode);
  label(17, title_color, t.title);
  widgets::space(10);
  if (const auto* doomed = std::get_if<DeletePreset>(&state.mode)) {
    widgets::hint_label(ctx, "Delete \u201c" + folder_stem_text(doomed->folder) +
                                 "\u201d? The preset is removed from the presets folder; this cannot be undone.");
  } else {
    widgets::hint_label(ctx, kNote);
    widgets::space(6);
    // Focused once when the dialog opens; the user may move the focus away afterwards.
    if (!state.focus_requested) {
      ImGui::SetKeyboardFocusHere();
      state.focus_requested = true;
    }
    widgets::text_field(ctx, state.name, "Preset name");
    // Typing replaces the proposed name at each opening: the toolkit would keep the caret where
    // the field's last opening left it.
    if (!state.name_selected) state.name_selected = ui::select_text_of_active_field();
  }
  if (state.error) {
    widgets::space(4);
    label(13, error_color, *state.error);
  }
  std::chrono::steady_clock::duration due{};
  if (const auto waiting = preset_dialog_waiting_text(view, state, due)) {
    widgets::space(4);
    label(13, title_color, *waiting);
  } else if (due > due.zero()) {
    ctx.request_repaint_after(std::chrono::ceil<std::chrono::milliseconds>(due));
  }
  widgets::space(14);
  // The keys count wherever the focus is, whatever the modifiers.
  const bool enter = pressed({ui::key::Enter, ui::key::KeypadEnter});
  const bool escape = pressed({ui::key::Escape});
  preset_dialog_buttons(ctx, t.confirm, enter, escape, view, state, close);
  ImGui::PopItemWidth();
}

}  // namespace vorelle::presets

namespace vorelle::presets {

// The state is out of its slot while it is drawn, so the contents may change the editor freely.
bool preset_dialog_shell(ui::Context& ctx, const editor::EditorView& view, std::optional<PresetDialog>& dialog) {
  if (!dialog) return false;
  PresetDialog state = std::move(*dialog);
  dialog.reset();
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  // Escape is the buttons' to weigh (Enter with it confirms, and a failed attempt stays open), so
  // of the modal's reasons to close only the backdrop's click counts here.
  const bool escape = pressed({ui::key::Escape});
  bool close = false, quits = false;
  {
    ui::Modal modal(ctx, "##preset-dialog", {p.colors[widgets::theme::role::WindowBg], p.colors[widgets::theme::role::Border]});
    quits = base::take_quit_keys(ctx);
    if (modal.visible())
      preset_dialog_contents(ctx, state, p.colors[widgets::theme::role::Text], p.colors[widgets::theme::role::Danger], view, close);
    close = close || (modal.should_close() && !escape);
  }
  if (!close) {
    dialog = std::move(state);  // replaces whatever the slot holds by now
    return quits;
  }
  preset_written_after_close(view, state);
  // The frame drew the dialog before it closed: the next one shows it gone, input or not.
  ctx.request_repaint();
  return quits;
}

}  // namespace vorelle::presets
