// The Wallpaper tab: the catalogue's categories as chips (the one chosen last remembered for
// the whole run), a random pick over the whole catalogue, and the chosen category's tiles.

#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/random_color.h"
#include "vl_session/assets/asset_catalog.h"
#include "widgets/area.h"
#include "widgets/rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace vorelle::sidebar {
namespace {

// Order in which known categories are shown. A name missing from the catalogue is skipped, and a
// category not listed here comes after these in sorted order.
constexpr std::string_view kPreferredCategories[] = {"macOS",  "Aurora",   "Dusk",       "Neon",          "Studio",
                                                     "Spring", "Sunset",   "Radiant",    "Energy",        "Iridescent",
                                                     "Midnight", "Glassmorphism", "Raycast"};
constexpr std::string_view kSystemCategory = "Windows";
constexpr unsigned kTileColumns = 6;
constexpr float kTileGap = 8;
constexpr float kTileMargin = 40;

// The toolkit's memory of the chosen category: one value for every project of the run. The
// key is fixed, not taken from the id stack, so every place the view is drawn shares it.
ImGuiID category_key() { return ImHashStr("wp-cat"); }

std::optional<std::size_t> remembered_category() {
  // The default of -1 marks that nothing is stored yet, which keeps that case apart from category
  // 0.
  const int v = ImGui::GetStateStorage()->GetInt(category_key(), -1);
  return v < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(v));
}

// A remembered index wins over the project's wallpaper; the wallpaper's own category is searched
// only when nothing is remembered. With no match the first category is taken.
std::size_t chosen_category(std::span<const std::string> categories, std::string_view system_name) {
  std::size_t chosen = 0;
  if (const auto kept = remembered_category()) chosen = *kept;
  else
    for (std::size_t i = 0; i < categories.size(); ++i)
      if (system_name.starts_with(categories[i] + "/")) {
        // The slash in the compared prefix keeps a category from matching a longer one that begins
        // with the same letters.
        chosen = i;
        break;
      }
  // The remembered index may come from a longer list, so it is clamped: 9 kept with 4 categories
  // gives 3. The empty case is handled apart because size() - 1 would wrap around.
  return std::min(chosen, categories.empty() ? 0 : categories.size() - 1);
}

void pick_random(const editor::EditorView& view, std::span<const std::string> catalogue) {
  if (catalogue.empty()) return;
  // The clock's nanoseconds serve as the random number: 17 with 5 names picks index 2. The empty
  // check above also keeps the remainder from dividing by zero.
  const std::uint64_t n = nanoseconds_since_epoch(view.wall_clock());
  const std::string name = catalogue[n % catalogue.size()];
  discrete_config_edit(view, [&name](Config& c) { c.styles.background.system_name = name; });
}

}  // namespace

// Takes the part before the first slash as the category, so "Dusk/a.jpg" gives "Dusk". A name
// without a slash belongs to no category and gets no tile, though the random pick can still choose
// it.
std::vector<std::string> wallpaper_categories(std::span<const std::string> catalogue) {
  std::vector<std::string> found;
  for (const std::string& name : catalogue)
    if (const auto slash = name.find('/'); slash != std::string::npos) found.push_back(name.substr(0, slash));
  // Sorting comes first because unique only removes equal neighbours.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<std::string> ordered;
  // Moves a name from `found` to `ordered`, so what is left stays sorted and no category can
  // appear twice.
  const auto take = [&](std::string_view name) {
    const auto it = std::find(found.begin(), found.end(), name);
    if (it == found.end()) return;
    ordered.push_back(*it);
    found.erase(it);
  };
  take(kSystemCategory);
  for (const std::string_view name : kPreferredCategories) take(name);
  // With Aurora, Dusk, Forest and Windows found, the result is Windows, Aurora, Dusk, Forest.
  ordered.insert(ordered.end(), found.begin(), found.end());
  return ordered;
}

void wallpaper_tab(ui::Context& ctx, const editor::EditorView& view) {
  widgets::section_title(ctx, "Wallpaper");
  const std::vector<std::string> catalogue = vl_session::assets::backgrounds(view.session.assets);
  const std::vector<std::string> categories = wallpaper_categories(catalogue);
  const std::string system_name = view.project().config.styles.background.system_name.value_or("");
  std::size_t chosen = chosen_category(categories, system_name);
  if (!categories.empty()) {
    std::vector<std::string> labels;
    for (const std::string& c : categories) labels.push_back("category " + c);
    std::vector<ui::Rect> rects;
    // A click changes `chosen` at once, so the tiles below already show the new category in this
    // frame.
    if (const auto picked = widgets::choice_row(ctx, chosen, categories, &rects)) chosen = *picked;
    panels::mark_options(view, labels, rects);
  }
  // Stored on each draw, clicked or not, so after the first draw the remembered index decides and
  // not the project's wallpaper.
  ImGui::GetStateStorage()->SetInt(category_key(), static_cast<int>(chosen));

  const bool pick = ImGui::Button("Pick random wallpaper", ImVec2(ImGui::GetContentRegionAvail().x, 40));
  panels::mark_item(view, "Pick random wallpaper");
  if (pick) pick_random(view, catalogue);
  widgets::space(6);
  if (catalogue.empty()) {
    widgets::hint_label(ctx, "No wallpapers found next to the app; the gradient is used meanwhile.");
    panels::mark_item(view, "No wallpapers found");
  }

  std::vector<std::string> names;
  if (!categories.empty())
    for (const std::string& name : catalogue)
      if (name.starts_with(categories[chosen] + "/")) names.push_back(name);
  // The margin equals the five gaps of 8 between six tiles. A width of 400 gives (400 - 40) / 6 =
  // 60, and 6 * 60 + 5 * 8 fills the 400 again; rounding down keeps the row from overflowing.
  const float side = std::floor((ImGui::GetContentRegionAvail().x - kTileMargin) / kTileColumns);
  ImGui::PushID("wallpapers");
  // The tiles are placed with the style's item spacing, so it must equal the gap that `side` was
  // worked out with. The pops below undo both pushes.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kTileGap, kTileGap));
  wallpaper_tiles(ctx, view, names, system_name, side, kTileColumns);
  ImGui::PopStyleVar();
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
