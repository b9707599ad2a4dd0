// The bodies of the General view's background tabs other than Wallpaper: the gradient's
// presets and stop colours, the plain colour, the user's own image copied into the package,
// and the photo search's place.

#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/sidebar/asset_copy.h"
#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/colour_row.h"
#include "app/editor/panels/sidebar/photo_panel.h"
#include "app/editor/panels/sidebar/random_color.h"
#include "ui/dialogs.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <filesystem>

namespace vorelle::sidebar {
namespace {

namespace fs = std::filesystem;

// A colour row over a copy of a project colour, recorded under its label; a change is one step.
void project_colour_row(const editor::EditorView& view, const std::string& label, std::string colour,
                        const std::function<std::string&(Config&)>& field) {
  const bool changed = color_row(label, colour);
  panels::mark_item(view, label);
  if (changed) discrete_config_edit(view, [&](Config& c) { field(c) = colour; });
}

}  // namespace

void gradient_tab(ui::Context& ctx, const editor::EditorView& view) {
  widgets::section_title(ctx, "Gradient");
  const vl_project::Gradient gradient = view.project().config.styles.background.gradient;
  gradient_presets(ctx, view, gradient.stops);
  for (std::size_t i = 0; i < gradient.stops.size(); ++i)
    project_colour_row(view, "Stop " + std::to_string(i + 1), gradient.stops[i].color,
                       [i](Config& c) -> std::string& { return c.styles.background.gradient.stops.at(i).color; });
  if (!panels::button(view, "Randomize gradient colors")) return;
  const std::string first = random_color(view.wall_clock()), second = random_color(view.wall_clock());
  if (gradient.stops.size() < 2) return;
  discrete_config_edit(view, [&](Config& c) {
    c.styles.background.gradient.stops[0].color = first;
    c.styles.background.gradient.stops[1].color = second;
  });
}

void colour_tab(ui::Context& ctx, const editor::EditorView& view) {
  widgets::section_title(ctx, "Color");
  project_colour_row(view, "Background color", view.project().config.styles.background.color,
                     [](Config& c) -> std::string& { return c.styles.background.color; });
  if (!panels::button(view, "Randomize background color")) return;
  const std::string colour = random_color(view.wall_clock());
  discrete_config_edit(view, [&colour](Config& c) { c.styles.background.color = colour; });
}

void image_tab(ui::Context& ctx, const editor::EditorView& view) {
  widgets::section_title(ctx, "Image");
  if (!panels::button(view, "Choose image…") || !view.dialogs) return;
  ui::DialogRequest request;
  request.title = "Choose image";
  request.filters = {{"Image", {"png", "jpg", "jpeg"}}};
  const std::optional<fs::path> picked = view.dialogs->ask(request);
  if (!picked) return;
  const std::string name = picked->filename().string();
  if (name.empty()) return;
  // The project names the image once the copy is in place; a failed copy changes nothing.
  copy_into_package(view, *picked, view.project_dir / "assets" / name, [view, name] { view.actions.set_background_image(name); });
}

void unsplash_tab(ui::Context& ctx, const editor::EditorView& view) { unsplash::panel(ctx, view); }

}  // namespace vorelle::sidebar
