#include "app/editor/panels/presets/presets_menu.h"
#include "app/editor/failure_status.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/presets/preset_dialog_state.h"
#include "ui/disk_writer.h"
#include "vl_core/unicode.h"
#include "vl_project/preset.h"
#include "vl_services/templates.h"
#include "vl_session/preview_picture.h"
#include "widgets/area.h"
#include "widgets/check_rows.h"
#include "widgets/icon.h"
#include "widgets/system_open.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace vorelle::presets {
namespace fs = std::filesystem;
namespace preset = vl_project::preset;
namespace {

constexpr float kPresetNameSize = 14, kIconSide = 14, kIconStrip = 26;
constexpr const char* kTemplateHover =
    "Keep this whole project (titles, cards, narration, music) to start new ones from: it shows under "
    "Templates on the start panel";

// After the name of a preset whose settings do not read.
constexpr const char* kUnreadableMark = " (settings unreadable)";

void close_menu() { ImGui::CloseCurrentPopup(); }

ui::Rect last_item() {
  const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
  return {{min.x, min.y}, {max.x, max.y}};
}

// A menu entry the headless tests can find by its label; a chosen entry closes the menu.
bool marked_menu_item(const editor::EditorView& view, const char* label) {
  const bool chosen = widgets::menu_item(label);
  view.controls[label] = last_item();
  if (chosen) close_menu();
  return chosen;
}

// The menu is at least as wide as a preset's row, also when it lists none.
void keep_row_width() {
  ImGuiWindow* menu = ImGui::GetCurrentWindow();
  menu->DC.CursorMaxPos.x = std::max(menu->DC.CursorMaxPos.x, menu->DC.CursorStartPos.x + kPresetRowWidth);
}

ui::Rgba color(const widgets::theme::Palette& p, std::size_t entry) { return p.colors[entry]; }

enum class RowClick { None, Apply, Rename, Delete };

// One preset's row: the name, and while the pointer is over the row its hover background and
// the rename and delete icons in its last 26 points.
RowClick preset_row(ui::Context& ctx, const editor::EditorView& view, const std::string& name, std::size_t index) {
  const std::uint32_t id = widgets::id_from("preset-row", std::to_string(index));
  const ui::Response row = widgets::allocate(ctx, {kPresetRowWidth, kPresetRowHeight}, id);
  view.controls["preset " + name] = row.rect;
  const ImVec2 mouse = ImGui::GetMousePos();
  const bool over = row.rect.contains({mouse.x, mouse.y}) && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  const widgets::theme::Palette pal = widgets::palette();
  ui::Painter& pt = widgets::painter();
  RowClick click = row.clicked ? RowClick::Apply : RowClick::None;
  if (over) {
    pt.fill_rect(row.rect, 4, color(pal, widgets::theme::role::HoverBg));
    const float y = row.rect.center().y - kIconSide / 2;
    const float strip = row.rect.max.x - kIconStrip;
    const struct {
      widgets::Icon icon;
      const char* hover;
      RowClick click;
      float x;
    } icons[] = {
        {widgets::Icon::Pencil, "Rename this preset", RowClick::Rename, strip - 1},
        {widgets::Icon::Trash, "Delete this preset", RowClick::Delete, row.rect.max.x - kIconSide},
    };
    for (const auto& icon : icons) {
      const ui::Rect r{{icon.x, y}, {icon.x + kIconSide, y + kIconSide}};
      const ui::Response hit = widgets::sense(ctx, r, widgets::id_from(icon.hover, std::to_string(index)));
      widgets::paint_icon(pt, r, icon.icon, color(pal, hit.hovered ? widgets::theme::role::Text : widgets::theme::role::MutedText));
      widgets::hover_text(hit, icon.hover);
      if (hit.clicked) click = icon.click;
    }
  }
  const std::string label = preset_row_label(name, over);
  const ui::Vec2 ts = widgets::text_size(kPresetNameSize, label);
  pt.text({row.rect.min.x + 8, row.rect.center().y - ts.y / 2}, kPresetNameSize, color(pal, widgets::theme::role::Text), label,
          ui::Rect{row.rect.min, {row.rect.max.x - (over ? kIconStrip : 0), row.rect.max.y}});
  return click;
}

// The settings that name a file of the package's assets: a background image, a camera look
// table, the background music.
void take_file_names(const vl_project::Config& from, vl_project::Config& to) {
  to.styles.background.image = from.styles.background.image;
  to.camera.lut = from.camera.lut;
  to.audio.background_audio_file_name = from.audio.background_audio_file_name;
}

void open_dialog(std::optional<PresetDialog>& dialog, PresetDialogMode mode, std::string name) {
  dialog = PresetDialog{std::move(mode), std::move(name), std::nullopt, false, std::nullopt};
}

}  // namespace

std::string preset_row_label(std::string_view name, bool icons_shown) {
  const float width = std::max(20.0f, kPresetRowWidth - 16 - (icons_shown ? kIconStrip : 0));
  const float one_line = widgets::text_size(kPresetNameSize, "Ag").y;
  if (widgets::text_size(kPresetNameSize, name, width).y < 1.5f * one_line) return std::string(name);
  return std::string(vl::unicode::take_scalars(name, 28)) + "\u2026";
}

std::string proposed_preset_name(std::chrono::system_clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  return "Preset " + std::to_string(seconds < 0 ? 0 : seconds % 100000);
}

void apply_preset(const editor::EditorView& view, const preset::Preset& p) {
  const std::string name = preset::preset_name(p);
  // Its settings did not read: applying would put the stand-in defaults over the project's look.
  if (p.config_error) {
    const vl_project::Error unreadable =
        vl_project::Error::json_in(p.folder / "meta.json", vl_json::Error{*p.config_error});
    editor::set_failure_status(view, "Preset " + name + " was not applied: " + unreadable.fmt());
    return;
  }
  // The look shows at once as one undo step; the names of its files stay the project's until the
  // disk writer has copied the files into the package, so the project never names one missing.
  view.snapshot_step();
  vl_project::Config& config = view.project().config;
  vl_project::Config own_files = config.clone();
  preset::apply_preset_config(p, config);
  take_file_names(own_files, config);
  const vl_project::Config applied = config.clone();
  view.project_changed();
  view.set_status("Applied preset " + name);
  const ui::DiskWriter::Handle handle = ui::disk_writer().submit(
      "preset assets " + view.session.package.folder.string(),
      [p, folder = view.session.package.folder]() -> std::optional<std::string> {
        if (auto copied = preset::copy_preset_files(p, folder); !copied) return copied.error().fmt();
        return std::nullopt;
      });
  view.actions.when_written(handle, [view, p, name, applied](const std::optional<std::string>& error) {
    if (error) {
      view.set_status("Applied preset " + name + " but its assets could not be copied: " + *error);
      return;
    }
    // Part of the same step, unless the look was changed (or undone) meanwhile: that stays.
    vl_project::Config& now = view.project().config;
    if (now != applied) return;
    take_file_names(p.description.project_config, now);
    view.project_changed();
  });
}

void save_project_as_template(const editor::EditorView& view) {
  std::error_code ec;
  if (view.actions.has_unsaved_changes() && fs::exists(view.project_dir, ec)) view.actions.save(true);
  const fs::path package = view.session.package.folder;
  const std::optional<fs::path> templates = vl_services::templates::templates_dir();
  // The disk writer takes its writes in order: the copy reads the project as its save left it.
  auto made = std::make_shared<fs::path>();
  const ui::DiskWriter::Handle handle = ui::disk_writer().submit(
      "template " + package.string(),
      [package, name = view.project().name, templates, made]() -> std::optional<std::string> {
        (void)vl_session::preview::write_preview(package);  // the template shows it; a failure is no reason to stop
        if (!templates) return std::nullopt;
        auto saved = vl_services::templates::save_as_template(package, name, *templates);
        if (!saved) return saved.error();
        *made = *saved;
        return std::nullopt;
      });
  view.actions.when_written(handle, [view, made, templates](const std::optional<std::string>& error) {
    if (!templates) {
      editor::set_failure_status(view, "Could not save the template: there is no Documents folder to keep templates in");
      return;
    }
    if (error) {
      editor::set_failure_status(view, "Could not save the template: " + *error);
      return;
    }
    const std::string stem = vl::unicode::to_valid_utf8(made->filename().stem().native());
    view.set_status("Saved as template \u201c" + stem + "\u201d: it is under Templates on the start panel");
  });
}

void ask_new_preset_name(const editor::EditorView& view, std::optional<PresetDialog>& dialog) {
  open_dialog(dialog, SaveAsPreset{}, proposed_preset_name(view.wall_clock()));
}

void open_presets_folder(const editor::EditorView& view) {
  const std::optional<fs::path> folder = preset::presets_dir();
  if (!folder) return;
  // Made by the disk writer; the desktop opens it once that is done.
  const ui::DiskWriter::Handle handle =
      ui::disk_writer().submit("presets folder " + folder->string(), [folder = *folder]() -> std::optional<std::string> {
        std::error_code ec;
        fs::create_directories(folder, ec);  // a folder that could not be made shows as not opening
        return std::nullopt;
      });
  view.actions.when_written(handle, [folder = *folder](const std::optional<std::string>&) { widgets::open_path(folder); });
}

void presets_menu(ui::Context& ctx, const editor::EditorView& view, PresetsListing& listing,
                  std::optional<PresetDialog>& dialog) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 2));
  listing.step(ctx);
  // A copy: a row's action may start another read.
  const std::vector<preset::Preset> presets = listing.presets.value_or(std::vector<preset::Preset>{});
  keep_row_width();
  if (!listing.presets) ImGui::TextUnformatted("Reading presets\u2026");
  else if (presets.empty()) ImGui::TextUnformatted("No presets yet");
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const std::string name = preset::preset_name(presets[i]);
    const std::string shown = presets[i].config_error ? name + kUnreadableMark : name;
    switch (preset_row(ctx, view, shown, i)) {
      case RowClick::None: continue;
      case RowClick::Apply: apply_preset(view, presets[i]); break;
      case RowClick::Rename: open_dialog(dialog, RenamePreset{presets[i].folder}, name); break;
      case RowClick::Delete: open_dialog(dialog, DeletePreset{presets[i].folder}, name); break;
    }
    close_menu();
  }
  ImGui::Separator();
  if (marked_menu_item(view, "Save project as template")) save_project_as_template(view);
  if (ImGui::IsItemHovered()) widgets::tooltip_text(kTemplateHover);
  if (marked_menu_item(view, "Save preset as\u2026")) ask_new_preset_name(view, dialog);
  if (marked_menu_item(view, "Open presets folder")) open_presets_folder(view);
  ImGui::PopStyleVar();
}

}  // namespace vorelle::presets
