// The General view: the clips' speed, the background behind the screen by tab, and the
// screen's frame on it (blur, padding, corners, inset, shadow).

#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/colour_row.h"
#include "app/editor/panels/sidebar/speed_chips.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"
#include "widgets/area.h"

#include <array>

namespace vorelle::sidebar {
namespace {

// `type` is the string kept in styles.background.type; `label` is the tab's name.
struct BackgroundTab {
  std::string_view label, type;
};
// A tab is known by its index here. The same index picks its name in kBackgroundLabels, is the
// option number of kBackgroundChoice and is the template argument of background_is in
// kGeneralRows, so moving an entry means moving it in all of these.
constexpr BackgroundTab kBackgroundTabs[] = {
    {"Wallpaper", "system"}, {"Gradient", "gradient"}, {"Color", "color"}, {"Image", "image"}, {"Unsplash", "unsplash"}};

const std::array<std::string, 5> kBackgroundLabels = {"Wallpaper", "Gradient", "Color", "Image", "Unsplash"};
const ChoiceSpec kBackgroundChoice{
    kBackgroundLabels,
    [](const Config& c) -> std::optional<std::size_t> {
      // Starts at 1 because 0 is the fallback: "gradient" gives 1 and "image" gives 3, while
      // "system" matches none of the entries tried and comes out as 0.
      for (std::size_t i = 1; i < std::size(kBackgroundTabs); ++i)
        if (kBackgroundTabs[i].type == c.styles.background.type) return i;
      return 0;  // "system", and any type this version does not know
    },
    [](Config& c, std::size_t i) { c.styles.background.type = std::string(kBackgroundTabs[i].type); },
};

// The order carries meaning: kShadowStyle reads and writes index 1 as is_directional, so
// "Directional" must stay second.
const std::array<std::string, 2> kShadowStyleLabels = {"Classic", "Directional"};
const ChoiceSpec kShadowStyle{
    kShadowStyleLabels,
    [](const Config& c) -> std::optional<std::size_t> { return c.styles.shadow.is_directional ? 1 : 0; },
    [](Config& c, std::size_t i) { c.styles.shadow.is_directional = i == 1; },
};

// A tab's body follows the type as the frame began: a click shows its body from the next frame.
template <std::size_t Tab>
bool background_is(const Config& at_start, const editor::EditorView&) {
  // An exact match, unlike the choice's fallback: for a type not in the table the choice shows
  // Wallpaper, but none of the five bodies is shown.
  return at_start.styles.background.type == kBackgroundTabs[Tab].type;
}

// The size the switch writes when turned on, and the reset value of the size slider. There is no
// separate on/off flag, since a size of 0 is the off state; switching off therefore forgets the
// size, and an inset of 12 comes back as 8.
constexpr double kInsetOn = 8;
// The inset rows follow the switch as this frame's click left it.
bool inset_on(const Config&, const editor::EditorView& view) { return view.project().config.styles.screen_inset.size > 0; }

// Gaps are rows of the table like the controls, so their place is set by the order of
// kGeneralRows.
void general_space(ui::Context&, const editor::EditorView&) { widgets::space(6); }
void tabs_end_space(ui::Context&, const editor::EditorView&) { widgets::space(8); }

// The row edits a local copy of the colour, and the project changes only through
// discrete_config_edit.
void inset_colour(ui::Context&, const editor::EditorView& view) {
  std::string colour = view.project().config.styles.screen_inset.color;
  const bool changed = color_row("Inset color", colour);
  panels::mark_item(view, "Inset color");
  // The closure holds `colour` by reference, so it is valid only until this function returns.
  if (changed) discrete_config_edit(view, [&colour](Config& c) { c.styles.screen_inset.color = colour; });
}

// The rows in the order they are drawn. The Inset switch must stand before the rows shown by
// inset_on, or they would miss this frame's click. "Inset size" starts at 0.125 rather than 0,
// because a size of 0 means off and would hide the slider while it is dragged. Padding is stored
// as a ratio and shown in percent: a stored 0.1 reads 10, and 25 is written as 0.25.
const Control kGeneralRows[] = {
    {.row = Row::Custom, .label = "Speed", .custom = speed_chips},
    {.row = Row::Custom, .label = "background space", .custom = general_space},
    {.row = Row::Title, .label = "Background"},
    {.row = Row::Choice, .label = "Background", .choice = &kBackgroundChoice, .pattern = Pattern::Discrete},
    {.row = Row::Custom, .label = "tabs space", .custom = tabs_end_space},
    {.row = Row::Custom, .label = "Wallpaper tab", .shown = background_is<0>, .custom = wallpaper_tab},
    {.row = Row::Custom, .label = "Gradient tab", .shown = background_is<1>, .custom = gradient_tab},
    {.row = Row::Custom, .label = "Color tab", .shown = background_is<2>, .custom = colour_tab},
    {.row = Row::Custom, .label = "Image tab", .shown = background_is<3>, .custom = image_tab},
    {.row = Row::Custom, .label = "Unsplash tab", .shown = background_is<4>, .custom = unsplash_tab},
    {.row = Row::Slider, .label = "Background blur", .min = 0, .max = 100, .reset = 0,
     .number = [](const Config& c) { return c.styles.background.blur; },
     .set_number = [](Config& c, double v) { c.styles.background.blur = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Padding", .min = 0, .max = 40, .reset = 10, .suffix = "%",
     .number = [](const Config& c) { return c.output.padding_ratio01 * 100; },
     .set_number = [](Config& c, double v) { c.output.padding_ratio01 = v / 100; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Screen rounded corners", .min = 0, .max = 64, .reset = 16,
     .number = [](const Config& c) { return c.styles.screen_border_radius; },
     .set_number = [](Config& c, double v) { c.styles.screen_border_radius = v; }, .pattern = Pattern::Live},
    {.row = Row::Switch, .label = "Inset", .subtitle = "Add inset around the screen.",
     .flag = [](const Config& c) { return c.styles.screen_inset.size > 0; },
     .set_flag = [](Config& c, bool on) { c.styles.screen_inset.size = on ? kInsetOn : 0; }, .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Inset size", .min = 0.125, .max = 24, .reset = kInsetOn,
     .number = [](const Config& c) { return c.styles.screen_inset.size; },
     .set_number = [](Config& c, double v) { c.styles.screen_inset.size = v; }, .pattern = Pattern::Live,
     .shown = inset_on},
    {.row = Row::Slider, .label = "Inset opacity", .min = 0, .max = 1, .reset = 0.5,
     .number = [](const Config& c) { return c.styles.screen_inset.alpha; },
     .set_number = [](Config& c, double v) { c.styles.screen_inset.alpha = v; }, .pattern = Pattern::Live,
     .shown = inset_on},
    {.row = Row::Custom, .label = "Inset color", .shown = inset_on, .custom = inset_colour},
    {.row = Row::Slider, .label = "Shadow", .min = 0, .max = 0.6, .reset = 0.3,
     .number = [](const Config& c) { return c.styles.shadow.intensity; },
     .set_number = [](Config& c, double v) { c.styles.shadow.intensity = v; }, .pattern = Pattern::Live},
    {.row = Row::Choice, .label = "Shadow style", .choice = &kShadowStyle, .pattern = Pattern::Discrete},
    {.row = Row::Advanced, .label = "Advanced shadow settings"},
    {.row = Row::Custom, .label = "Advanced shadow", .custom = shadow_sliders},
    {.row = Row::AdvancedEnd, .label = ""},
};

}  // namespace

// The span points at the static table that general_section draws, so it stays valid after the
// call.
std::span<const Control> general_rows() { return kGeneralRows; }

void general_section(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kGeneralRows); }

}  // namespace vorelle::sidebar
