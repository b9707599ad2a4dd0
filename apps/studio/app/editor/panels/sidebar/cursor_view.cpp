// The Cursor view: how the recorded cursor is drawn (size, style, hiding, click effect and
// sound, tilt) and, under "Advanced", three smoothing settings.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/cursor_style_picker.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"
#include "vl_session/cursor_sets.h"

namespace vorelle::sidebar {
namespace {

using vl_project::ClickEffect;
using vl_project::CursorConfig;

// Shared by the switch, the slider's reset and the slider's fallback value, so the three agree.
constexpr double kHideAfterMs = 2000;  // where "Hide cursor if not moving" always starts

// Two overloads, because the tables' readers get a const Config and their writers a mutable one.
CursorConfig& cur(Config& c) { return c.cursor; }
const CursorConfig& cur(const Config& c) { return c.cursor; }

// The position in this list is the index that both functions of kClickEffect work with: 0 none, 1
// circle, 2 ripple.
const std::string kClickEffects[] = {"None", "Circle", "Ripple"};
const ChoiceSpec kClickEffect{
    kClickEffects,
    [](const Config& c) -> std::optional<std::size_t> {
      const auto& e = cur(c).click_effect;
      if (!e) return 0;
      // Whatever isn't Circle reads as Ripple, so a further type would need its own label and a
      // case here and in the writer.
      return e->type == ClickEffect::Type::Circle ? 1 : 2;
    },
    [](Config& c, std::size_t i) {
      auto& e = cur(c).click_effect;
      // Picking an effect builds a new value with its second member empty. Picking the type
      // already in use therefore also clears what that member held.
      if (i == 0) e.reset();
      else e = ClickEffect{i == 1 ? ClickEffect::Type::Circle : ClickEffect::Type::Ripple, std::nullopt};
    }};

// Label → stored id; "None" stores nothing and shows for any id not listed.
const std::string kClickSounds[] = {"None", "Magic Mouse\u2122", "MX Master\u2122"};
// Runs parallel to kClickSounds. The empty first entry only keeps the positions aligned; the
// reader starts at 1 and the writer handles 0 separately, so it is neither compared nor stored.
constexpr std::string_view kClickSoundIds[] = {"", "apple-magic-mouse", "logitech-mx-master"};
// Catches a label added without its id, or the reverse, at compile time. It checks the lengths
// only, so the order must be kept by hand.
static_assert(std::size(kClickSounds) == std::size(kClickSoundIds), "click sound table out of sync");
const ChoiceSpec kClickSound{
    kClickSounds,
    [](const Config& c) -> std::optional<std::size_t> {
      const auto& s = c.audio.click_sound_effect;
      // The test of s in the loop condition skips the search when no sound is stored, which also
      // guards the dereference. A stored "logitech-mx-master" gives 2.
      for (std::size_t i = 1; s && i < std::size(kClickSoundIds); ++i)
        if (*s == kClickSoundIds[i]) return i;
      // Reading changes nothing: an unlisted id shows as "None" but stays in the config until a
      // choice is made.
      return 0;
    },
    [](Config& c, std::size_t i) {
      if (i == 0) c.audio.click_sound_effect.reset();
      else c.audio.click_sound_effect = std::string(kClickSoundIds[i]);
    }};

const std::string kRotationModes[] = {"Tilt", "Follow"};
// Only the exact text "velocity" reads as Tilt. An empty or unknown mode shows as Follow, and is
// replaced by "directional" only once Follow is picked.
const ChoiceSpec kRotationMode{
    kRotationModes,
    [](const Config& c) -> std::optional<std::size_t> { return cur(c).rotation_mode == "velocity" ? 0 : 1; },
    [](Config& c, std::size_t i) { cur(c).rotation_mode = i == 0 ? "velocity" : "directional"; }};

// The style tiles, previewing the recording's own arrow first; a click on any tile (the shown
// one too) stores its id as one step, the set's variants kept.
void style_tiles(ui::Context& ctx, const editor::EditorView& view) {
  // An id that matches no listed set gives 0, so the first tile is highlighted for it.
  const std::size_t shown = cursor_style_index(view.project().config.cursor.set.id);
  const auto arrow = vl_project::recording_dir(view.session.package) / "cursors" / "arrow.png";
  std::optional<std::string> clicked;
  std::vector<ui::Rect> rects;
  cursor_style_picker(ctx, view.images, arrow, shown, clicked, &rects);
  // The picker adds one rectangle per tile in kCursorSets order, so the same index finds the
  // label. The marks are written here because the picker doesn't know the view.
  for (std::size_t i = 0; i < rects.size(); ++i)
    view.controls["inspector " + std::string(vl_session::cursor_sets::kCursorSets[i].label)] = rects[i];
  // The edit waits until the tiles are drawn, so the whole row is painted from one state. The
  // lambda holds its own copy of the id and doesn't depend on the local optional.
  if (clicked) discrete_config_edit(view, [id = *clicked](Config& c) { c.cursor.set.id = id; });
}

// Ignores the Config it is given and asks the project itself, so the answer is the value as it
// stands at the time of the call. The slider depends on this condition: its writer always stores a
// number, which would turn hiding on if it were moved while the switch is off.
bool hides_when_still(const Config&, const editor::EditorView& view) {
  return view.project().config.cursor.hide_not_moving_after_ms.has_value();
}

// Each row pairs a reader with a writer on the same field; a mismatch would show one setting and
// change another. Sliders use Pattern::Live, while switches, choices and the tiles use
// Pattern::Discrete. The initializers must name members in the order Control declares them. Rows
// between Advanced and AdvancedEnd form the advanced block, so a new smoothing setting belongs
// between the two. The rotation choice has an empty label and carries its name in id instead.
const Control kCursorRows[] = {
    {.row = Row::Title, .label = "Cursor"},
    {.row = Row::Switch, .label = "Hide cursor", .flag = [](const Config& c) { return cur(c).hide; },
     .set_flag = [](Config& c, bool v) { cur(c).hide = v; }, .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Cursor size", .min = 16, .max = 128, .reset = 48,
     .number = [](const Config& c) { return cur(c).size; }, .set_number = [](Config& c, double v) { cur(c).size = v; },
     .pattern = Pattern::Live},
    {.row = Row::Title, .label = "Cursor style"},
    {.row = Row::Custom, .label = "style tiles", .pattern = Pattern::Discrete, .custom = style_tiles},
    {.row = Row::Switch, .label = "Always use pointer cursor",
     .subtitle = "Don't change cursor, even if selecting text, etc.",
     .flag = [](const Config& c) { return cur(c).always_use_default; },
     .set_flag = [](Config& c, bool v) { cur(c).always_use_default = v; }, .pattern = Pattern::Discrete},
    // Turning it on always starts at 2000 ms; turning it off leaves no value.
    {.row = Row::Switch, .label = "Hide cursor if not moving",
     .flag = [](const Config& c) { return cur(c).hide_not_moving_after_ms.has_value(); },
     .set_flag = [](Config& c, bool v) {
       // Switching off drops the delay itself, not just its use: 3500 set with the slider comes
       // back as 2000 after off and on.
       cur(c).hide_not_moving_after_ms = v ? std::optional<double>(kHideAfterMs) : std::nullopt;
     },
     .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Hide not moving cursor after", .min = 500, .max = 5000, .reset = kHideAfterMs,
     .suffix = " ms", .number = [](const Config& c) { return cur(c).hide_not_moving_after_ms.value_or(kHideAfterMs); },
     .set_number = [](Config& c, double v) { cur(c).hide_not_moving_after_ms = v; }, .pattern = Pattern::Live,
     .shown = hides_when_still},
    {.row = Row::Title, .label = "Click effect"},
    {.row = Row::Choice, .label = "Click effect", .choice = &kClickEffect, .pattern = Pattern::Discrete},
    {.row = Row::Title, .label = "Click sound"},
    {.row = Row::Choice, .label = "Click sound", .choice = &kClickSound, .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Click sound volume", .min = 0, .max = 1, .reset = 0.25,
     .number = [](const Config& c) { return c.audio.click_sound_effect_volume; },
     .set_number = [](Config& c, double v) { c.audio.click_sound_effect_volume = v; }, .pattern = Pattern::Live},
    {.row = Row::Title, .label = "Rotation"},
    {.row = Row::Slider, .label = "Rotate cursor", .min = -180, .max = 180, .reset = 0, .suffix = "\u00B0",
     .number = [](const Config& c) { return cur(c).base_rotation; },
     .set_number = [](Config& c, double v) { cur(c).base_rotation = v; }, .pattern = Pattern::Live},
    {.row = Row::Choice, .label = "", .choice = &kRotationMode, .pattern = Pattern::Discrete, .id = "Rotation mode"},
    {.row = Row::Slider, .label = "Tilt amount", .min = 0, .max = 2, .reset = 0.5,
     .number = [](const Config& c) { return cur(c).rotate_on_x_movement_ratio; },
     .set_number = [](Config& c, double v) { cur(c).rotate_on_x_movement_ratio = v; }, .pattern = Pattern::Live},
    {.row = Row::Advanced, .label = "Advanced"},
    {.row = Row::Slider, .label = "Stop cursor movement at the end of the video", .min = 0, .max = 5000, .reset = 0,
     .suffix = " ms", .number = [](const Config& c) { return cur(c).stop_movement_in_last_part_ms; },
     .set_number = [](Config& c, double v) { cur(c).stop_movement_in_last_part_ms = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Remove cursor shakes", .min = 100, .max = 2000, .reset = 500,
     .number = [](const Config& c) { return cur(c).remove_shake_treshold; },
     .set_number = [](Config& c, double v) { cur(c).remove_shake_treshold = v; }, .pattern = Pattern::Live},
    {.row = Row::Switch, .label = "Optimize cursor changes",
     .flag = [](const Config& c) { return cur(c).optimize_original_types; },
     .set_flag = [](Config& c, bool v) { cur(c).optimize_original_types = v; }, .pattern = Pattern::Discrete},
    {.row = Row::AdvancedEnd, .label = ""},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Control> cursor_rows() { return kCursorRows; }

void cursor_section(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kCursorRows); }

}  // namespace vorelle::sidebar
