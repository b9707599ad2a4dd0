/*
 * Draws the composer's bottom row: a button naming the chosen model, the menu it opens and the
 * send controls. The stored choice is first reduced by current_menu_id to an id the menu has, and
 * that id picks both the button's label and the row with the check mark. A click in the menu only
 * leaves the row's id in a local optional. Once the popup call has returned, composer_bottom_row
 * applies it in order: memory, then file, then keyboard focus.
 */
#include "app/editor/panels/agent/model_menu.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/composer.h"
#include "ui/popup_menu.h"
#include "vl_agent/model_choice.h"
#include "vl_core/unicode.h"
#include "vl_services/device_id.h"
#include "widgets/area.h"
#include "widgets/icon.h"

#include <imgui.h>

namespace vorelle::agent {
namespace {

namespace role = widgets::theme::role;

// The trailing space is part of the prefix, so a name that merely begins with the same letters,
// without the space, is left whole.
constexpr std::string_view kClaudePrefix = "Claude ";
constexpr float kRowWidth = 250, kRowHeight = 40;

// Strips in a loop, so a doubled prefix goes too: "Claude Claude X" becomes "X".
std::string without_claude(std::string_view name) {
  while (name.starts_with(kClaudePrefix)) name.remove_prefix(kClaudePrefix.size());
  return std::string(name);
}

// Looks for the family word anywhere in the id, so the id's other parts do not matter. An id with
// neither word falls through to the last text.
std::string_view row_subtitle(std::string_view id) {
  if (id.find("haiku") != std::string_view::npos) return "Quickest";
  if (id.find("opus") != std::string_view::npos) return "Most capable";
  return "Everyday edits";
}

// Text anchored at its left edge and vertical centre.
void text_left_centre(ui::Painter& pt, ui::Vec2 anchor, float size, ui::Rgba color, std::string_view text,
                      ui::Rect clip) {
  const ui::Vec2 ts = pt.measure_text(size, text);
  pt.text({anchor.x, anchor.y - ts.y / 2}, size, color, text, clip);
}

// The overlap of `r` and the window's current clip rectangle, so that text drawn with it keeps to
// its row and to the visible part of the menu.
ui::Rect clipped(ui::Rect r) {
  const ImVec2 min = ImGui::GetWindowDrawList()->GetClipRectMin(), max = ImGui::GetWindowDrawList()->GetClipRectMax();
  return {{std::max(r.min.x, min.x), std::max(r.min.y, min.y)}, {std::min(r.max.x, max.x), std::min(r.max.y, max.y)}};
}

}  // namespace

// Auto is row 0 and model i is row i + 1. The array has room for three models beside Auto, so a
// longer MENU_MODELS needs a larger array here and in the declaration, or the loop writes past the
// end.
std::array<MenuRow, 4> menu_rows() {
  std::array<MenuRow, 4> rows{MenuRow{vl_agent::kAutoModel, "Auto", "Sonnet 5.5, the best value"}};
  for (std::size_t i = 0; i < MENU_MODELS.size(); ++i)
    rows[i + 1] = {MENU_MODELS[i].id, without_claude(MENU_MODELS[i].display_name),
                   std::string(row_subtitle(MENU_MODELS[i].id))};
  return rows;
}

// The result is an id from the table or kAutoModel, not a view of `choice`. An empty, unknown or
// no longer listed choice gives Auto, so some row can be marked whatever was stored.
std::string_view current_menu_id(std::string_view choice) {
  const std::string_view trimmed = vl::unicode::trim(choice);
  for (const MenuModel& m : MENU_MODELS)
    if (trimmed == m.id) return m.id;
  return vl_agent::kAutoModel;
}

std::string model_button_label(std::string_view menu_id) {
  // The lookup may find nothing, so the null test has to come before display_name is read; such an
  // id is shown as Auto.
  const vl_agent::ModelInfo* model = vl_agent::find_model(menu_id);
  if (menu_id == vl_agent::kAutoModel || model == nullptr) return "Auto";
  return without_claude(model->display_name);
}

// An empty result means the choice was written; otherwise it holds the text to show the user.
std::optional<std::string> save_model_choice(std::string_view choice) {
  const std::optional<std::filesystem::path> path = vl_backend::data_file_path(vl_agent::kAgentFileName);
  if (!path) return "Could not save the model choice: no home folder";
  if (auto written = vl_agent::write_model_choice(choice, *path); !written)
    return "Could not save the model choice: " + written.error().message();
  return std::nullopt;
}

void model_menu_rows(ui::Context& ctx, const editor::EditorView& view, std::string_view current,
                     std::optional<std::string_view>& chosen) {
  // Two points between rows, for this menu only. The matching pop is after the loop, so the loop
  // must not return early.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2));
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const std::array<MenuRow, 4> rows = menu_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MenuRow& row = rows[i];
    // The widget id comes from the model's id while the name in view.controls comes from the
    // position, so reordering the table renames the controls but keeps each row's identity.
    const ui::Response r = widgets::allocate(ctx, {kRowWidth, kRowHeight}, widgets::id_from("agent model row", row.id));
    view.controls["agent model row " + std::to_string(i)] = r.rect;
    if (r.hovered) pt.fill_rect(r.rect, 4, p.colors[role::Raised]);
    // The 30 points cut from the right are for the check mark, whose box runs from 21 to 9 points
    // left of the row's edge.
    const ui::Rect text_clip = clipped({r.rect.min, {r.rect.max.x - 30, r.rect.max.y}});
    text_left_centre(pt, {r.rect.min.x + 10, r.rect.min.y + 12}, 14, p.colors[role::Text], row.title, text_clip);
    text_left_centre(pt, {r.rect.min.x + 10, r.rect.min.y + 28}, 11.5f, p.colors[role::FaintText], row.subtitle,
                     text_clip);
    // `current` has to be an id as current_menu_id returns it; a raw stored choice with spaces
    // around it would mark no row.
    if (row.id == current) {
      const ui::Vec2 c{r.rect.max.x - 15, r.rect.center().y};
      widgets::paint_icon(pt, {{c.x - 6, c.y - 6}, {c.x + 6, c.y + 6}}, widgets::Icon::Check,
                          p.colors[role::AccentHover]);
    }
    if (r.clicked) {
      chosen = row.id;
      ui::close_menu();
    }
  }
  ImGui::PopStyleVar();
}

void composer_bottom_row(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, bool& send, float right) {
  const widgets::theme::Palette p = widgets::palette();
  const std::string_view current = current_menu_id(panel.model_choice());
  const std::string label = model_button_label(current);
  constexpr float kLabelSize = 12;
  const ui::Vec2 label_size = widgets::text_size(kLabelSize, label);
  // Read before the button is laid out, because the send controls need the row's top after the
  // cursor has moved on.
  const float row_top = ImGui::GetCursorScreenPos().y;
  // The 30 points beside the label are 9 before it, 6 up to the chevron, 8 for the chevron and 7
  // after it.
  const ui::Response button = widgets::allocate(ctx, {label_size.x + 30, 28}, widgets::id_from("agent", "model"));
  view.controls["agent model"] = button.rect;
  widgets::hover_text(button, "Model");
  const ui::Rgba fg = button.hovered || button.pressed || button.dragging ? p.colors[role::Text] : p.colors[role::MutedText];
  ui::Painter& pt = widgets::painter();
  pt.fill_rect(button.rect, 4, p.colors[role::HoverBg]);
  pt.text({button.rect.min.x + 9, button.rect.center().y - label_size.y / 2}, kLabelSize, fg, label);
  const ui::Vec2 chevron{button.rect.max.x - 11, button.rect.center().y};
  widgets::paint_icon(pt, {{chevron.x - 4, chevron.y - 4}, {chevron.x + 4, chevron.y + 4}}, widgets::Icon::ChevronDown,
                      fg);

  // Stays empty unless a row is clicked during this call, so the block below runs once per pick
  // and not on each frame.
  std::optional<std::string_view> chosen;
  // The kit's menu frame, as every menu has.
  ui::popup_below(widgets::id_from("agent", "model menu"), button, kRowWidth,
                  [&] { model_menu_rows(ctx, view, current, chosen); });
  if (chosen) {
    // The choice changes in memory first: the button shows it whether or not the file is written.
    panel.model_choice_cache = std::string(*chosen);
    // A failed write is reported but the choice in memory is not taken back.
    if (auto failed = save_model_choice(*chosen)) report_failure(panel, std::move(*failed));
    // The menu is the composer's: what is typed after a pick is the request, whichever field
    // (or none) held the keyboard before.
    panel.focus_request = true;
  }

  // The send controls from the row's right end, on the button's line.
  ImGui::SameLine();
  // 14 is half the button's height of 28, which puts the send controls on its centre line.
  send_controls(ctx, view, panel, send, {right, row_top + 14});
}

}  // namespace vorelle::agent
