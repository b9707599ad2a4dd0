// The title bar: the project's name centred, the unsaved dot, the rename in place (which moves
// the package folder) and the project buttons with the top bar.
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "ui/cursors.h"
#include "ui/input.h"
#include "ui/text_focus.h"
#include "vl_core/file_name.h"
#include "widgets/area.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace vorelle::screen {
namespace {

constexpr float kNameSize = 15;
namespace role = widgets::theme::role;

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// Each returns the right edge of what it drew, which the top bar's status line stays clear of.
// The name, centred on `c`, keeps within `left` and `right`: a longer one is cut with "…" before
// its suffix, as the export results cut a file's name, and shows whole on hover.
float show_name(ui::Context& ctx, editor::Editor& ed, const EditorPanels& panels, ui::Vec2 c, float left, float right) {
  const widgets::theme::Palette p = widgets::palette();
  const ui::Vec2 x = widgets::text_size(kNameSize, editor::kPackageSuffix);
  // The zone's margin of 8 and the unsaved dot's 13 on each side of the centre.
  const float half = std::min(c.x - left, right - c.x) - 13;
  const widgets::FittedLabel fitted = widgets::fit_label(ed.project().name, std::max(0.0f, 2 * half - x.x),
                                                         [](std::string_view s) { return widgets::text_size(kNameSize, s).x; });
  const std::string& name = fitted.text;
  const ui::Vec2 n = widgets::text_size(kNameSize, name);
  const float w = n.x + x.x;
  const ui::Rect zone{{c.x - w / 2 - 8, c.y - 14}, {c.x + w / 2 + 8, c.y + 14}};
  const ui::Response r = widgets::sense(ctx, zone, widgets::id_from("title-bar", "name"));
  mark(ed, "project name", zone);
  ui::Painter& paint = widgets::painter();
  const bool busy = panels.package_busy(ed.panel_memory);
  if (r.hovered && !busy) {
    ui::set_cursor(ui::Cursor::Text);
    widgets::hover_text(r, fitted.shortened ? ed.project().name + std::string(editor::kPackageSuffix) +
                                                  "\nClick to rename the project"
                                            : std::string("Click to rename the project"));
    paint.fill_rect(zone, 6, p.colors[role::Raised]);
  }
  paint.text({c.x - w / 2, c.y - n.y / 2}, kNameSize, p.colors[role::Text], name);
  paint.text({c.x - w / 2 + n.x, c.y - x.y / 2}, kNameSize, p.colors[role::FaintText], editor::kPackageSuffix);
  if (ed.dirty || ed.saving) paint.fill_circle({c.x - w / 2 + w + 10, c.y}, 3, p.colors[role::AccentHover]);
  if (r.clicked && !busy) ed.rename_buffer = ed.project().name;
  return std::max(zone.max.x, c.x - w / 2 + w + 13);  // the unsaved dot reaches past the zone
}

float edit_name(ui::Context& ctx, editor::Editor& ed, ui::Vec2 c) {
  const ui::Vec2 x = widgets::text_size(kNameSize, editor::kPackageSuffix);
  const float f = std::clamp(widgets::text_size(kNameSize, *ed.rename_buffer).x + 24, 160.0f, 420.0f);
  const ui::Rect field{{c.x - (f + 4 + x.x) / 2, c.y - 15}, {c.x - (f + 4 + x.x) / 2 + f, c.y + 15}};
  mark(ed, "rename field", field);
  ImGui::SetCursorScreenPos(ImVec2(field.min.x, field.min.y));
  ImGui::SetNextItemWidth(f);
  const std::uint32_t id = widgets::id_from("title-bar", "rename");
  ui::focus_text_field(ctx, ui::FocusRule::EveryFrame, id);
  ImGui::PushID(static_cast<int>(id));
  char buf[512];
  std::snprintf(buf, sizeof buf, "%s", ed.rename_buffer->c_str());
  ImGui::InputText("##rename", buf, sizeof buf);
  ImGui::PopID();
  ed.rename_buffer = std::string(buf);
  const bool lost_focus = ImGui::IsItemDeactivated();
  widgets::painter().text({field.max.x + 4, c.y - x.y / 2}, kNameSize, widgets::palette().colors[role::FaintText],
                          editor::kPackageSuffix);
  if (ctx.consume_key(ui::key::Escape)) {
    ed.rename_buffer.reset();
  } else if (ctx.consume_key(ui::key::Enter) || ctx.consume_key(ui::key::KeypadEnter) || lost_focus) {
    rename_project(ed);
  }
  return field.max.x + 4 + x.x;
}

}  // namespace

void rename_project(editor::Editor& ed) {
  if (!ed.rename_buffer) return;
  const std::string typed = *std::exchange(ed.rename_buffer, std::nullopt);
  const std::string name = vl::sanitize_file_name(trimmed(typed), vl::kPackageFileName);
  if (name.empty() || name == ed.project().name) return;
  const std::filesystem::path from = ed.session.package.folder;
  const std::filesystem::path to = from.parent_path() / (name + std::string(editor::kPackageSuffix));
  // The move waits on the disk in the writer; the name and its undo step follow its end.
  ed.move_package_later(to, [&ed, from, to, name](const editor::FolderMove& moved) {
    if (moved.refused) {
      ed.report_move(moved);
      return;
    }
    // A step of its own, whose undo moves the folder back.
    vl_project::Project before = ed.project().clone();
    ed.folder_of_name[before.name] = from;
    ed.folder_of_name[name] = to;
    ed.project().name = name;
    ed.commit(std::move(before));
    ed.save(true);
    ed.report_move(moved);  // a failed reopen outlasts "Saved"
  });
}

void title_bar(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, bool& leave_for_projects, ui::Rect area) {
  const ui::Vec2 c = area.center();
  ImGui::SetCursorScreenPos(ImVec2(area.min.x, area.min.y));
  title_bar_actions(ctx, leave_for_projects, ed, panels, area, [&](float left, float right) {
    return ed.rename_buffer ? edit_name(ctx, ed, c) : show_name(ctx, ed, panels, c, left, right);
  });
}

}  // namespace vorelle::screen
