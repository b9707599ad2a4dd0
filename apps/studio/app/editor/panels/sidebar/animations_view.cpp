// The Animations view: the springs that smooth the cursor and move the screen, each from
// presets or three sliders, the motion blur and two timing rules of the automatic zooms.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"

#include <cmath>

namespace vorelle::sidebar {
namespace {

using vl_project::Spring;

// Absorbs rounding in stored numbers: a stiffness of 470.0000005 still counts as 470, while a
// slider moved to 471 leaves the preset.
constexpr double kPresetTolerance = 1e-6;

struct SpringPreset {
  std::string_view label;
  Spring spring;
};
// An entry's position is its index in kCursorStyles, so both lists must keep the same order. A new
// entry needs its own stiffness or damping: one that differed from an earlier entry only in mass
// would never be reported by matching().
constexpr SpringPreset kCursorPresets[] = {
    {"Smooth", {470, 70, 3, true, 0.002}},
    {"Medium", {340, 60, 3, true, 0.002}},
    {"Rapid", {530, 40, 1, true, 0.002}},
};
// Same order as kScreenStyles. There is no entry for "None", because the screen's spring, unlike
// the cursor's, is not optional.
constexpr SpringPreset kScreenPresets[] = {
    {"Focused", {250, 40, 2.25, true, 0.002}},
    {"Smooth", {170, 50, 3, true, 0.002}},
};

// The first preset whose stiffness and damping both lie within the tolerance (mass, precision
// and clamp are not compared).
template <std::size_t N>
std::optional<std::size_t> matching(const SpringPreset (&presets)[N], const Spring& s) {
  for (std::size_t i = 0; i < N; ++i)
    if (std::abs(presets[i].spring.stiffness - s.stiffness) <= kPresetTolerance &&
        std::abs(presets[i].spring.damping - s.damping) <= kPresetTolerance)
      return i;
  // Reached once a slider has moved stiffness or damping off every preset; moving Momentum alone
  // keeps the style, as mass is not compared.
  return std::nullopt;
}

// The first three line up with kCursorPresets; "None", index 3, has no preset and stands for a
// project without a cursor spring.
const std::string kCursorStyles[] = {"Smooth", "Medium", "Rapid", "None"};
const ChoiceSpec kCursorStyle{
    kCursorStyles,
    [](const Config& c) -> std::optional<std::size_t> {
      // Two different empty cases meet here: no spring gives index 3, "None", while a spring that
      // fits no preset gives no index at all.
      const auto& s = c.animations.mouse_movement_spring;
      return s ? matching(kCursorPresets, *s) : std::optional<std::size_t>(3);
    },
    [](Config& c, std::size_t i) {
      auto& s = c.animations.mouse_movement_spring;
      // Indexes 0 to 2 replace the whole spring, so a mass set by the Momentum slider is
      // overwritten too; index 3 falls past the table and removes the spring.
      if (i < std::size(kCursorPresets)) s = kCursorPresets[i].spring;
      else s.reset();
    }};

const std::string kScreenStyles[] = {"Focused", "Smooth"};
const ChoiceSpec kScreenStyle{
    kScreenStyles,
    [](const Config& c) { return matching(kScreenPresets, c.animations.screen_movement_spring); },
    [](Config& c, std::size_t i) { c.animations.screen_movement_spring = kScreenPresets[i].spring; }};

// The cursor's sliders stand while the project had a cursor spring when the view began drawing.
bool has_cursor_spring(const Config& at_start, const editor::EditorView&) {
  // Testing the starting state instead of the live project keeps the set of rows steady within one
  // drawing, even when the style choice above them has just picked "None".
  return at_start.animations.mouse_movement_spring.has_value();
}
// A live write into a cursor spring that a discrete edit of this frame removed writes nothing.
template <double Spring::*F>
void set_cursor(Config& c, double v) {
  if (auto& s = c.animations.mouse_movement_spring) (*s).*F = v;
}
// The 0 covers a slider still drawn after the spring was removed in the same frame. It lies below
// the minimum of all three cursor sliders (5, 5 and 0.1), so it is no setting a user could have
// picked there.
template <double Spring::*F>
double cursor_value(const Config& c) {
  const auto& s = c.animations.mouse_movement_spring;
  return s ? (*s).*F : 0;
}
// Needs no check for a missing spring, since the screen always has one. The field is a template
// argument, so each use is a plain function that the table can name.
template <double Spring::*F>
void set_screen(Config& c, double v) {
  c.animations.screen_movement_spring.*F = v;
}
template <double Spring::*F>
double screen_value(const Config& c) {
  return c.animations.screen_movement_spring.*F;
}

// Hands the edited project to playback again. Only the cursor style choice names it as its `after`
// step; the sliders and the screen style do not.
void reload_audio(const editor::EditorView& view) { view.playback.load_project(view.project(), view.project_dir); }

// The cursor and screen sliders share their labels, so `.id` tells them apart; a new row that
// repeats a label needs one as well. Sliders write with the Live pattern, choices and switches
// with Discrete. The screen sliders' reset values (125, 12 and 1.5) belong to neither screen
// preset, so with them no screen style matches.
const Control kAnimationsRows[] = {
    {.row = Row::Title, .label = "Cursor animation style"},
    {.row = Row::Choice, .label = "Cursor animation style", .choice = &kCursorStyle, .pattern = Pattern::Discrete,
     .after = reload_audio},
    {.row = Row::Slider, .label = "Rigidity", .min = 5, .max = 600, .number = cursor_value<&Spring::stiffness>,
     .set_number = set_cursor<&Spring::stiffness>, .pattern = Pattern::Live, .shown = has_cursor_spring,
     .id = "Cursor Rigidity"},
    {.row = Row::Slider, .label = "Smoothness", .min = 5, .max = 200, .number = cursor_value<&Spring::damping>,
     .set_number = set_cursor<&Spring::damping>, .pattern = Pattern::Live, .shown = has_cursor_spring,
     .id = "Cursor Smoothness"},
    {.row = Row::Slider, .label = "Momentum", .min = 0.1, .max = 15, .number = cursor_value<&Spring::mass>,
     .set_number = set_cursor<&Spring::mass>, .pattern = Pattern::Live, .shown = has_cursor_spring,
     .id = "Cursor Momentum"},
    {.row = Row::Title, .label = "Screen animation style"},
    {.row = Row::Choice, .label = "Screen animation style", .choice = &kScreenStyle, .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Rigidity", .min = 5, .max = 600, .reset = 125,
     .number = screen_value<&Spring::stiffness>, .set_number = set_screen<&Spring::stiffness>,
     .pattern = Pattern::Live, .id = "Screen Rigidity"},
    {.row = Row::Slider, .label = "Smoothness", .min = 5, .max = 200, .reset = 12,
     .number = screen_value<&Spring::damping>, .set_number = set_screen<&Spring::damping>, .pattern = Pattern::Live,
     .id = "Screen Smoothness"},
    {.row = Row::Slider, .label = "Momentum", .min = 0.1, .max = 15, .reset = 1.5,
     .number = screen_value<&Spring::mass>, .set_number = set_screen<&Spring::mass>, .pattern = Pattern::Live,
     .id = "Screen Momentum"},
    {.row = Row::Slider, .label = "Motion blur", .min = 0, .max = 1, .reset = 1,
     .number = [](const Config& c) { return c.animations.motion_blur_amount; },
     .set_number = [](Config& c, double v) { c.animations.motion_blur_amount = v; }, .pattern = Pattern::Live},
    {.row = Row::Switch, .label = "Start zoom animation early",
     .flag = [](const Config& c) { return c.zooms.start_animation_early; },
     .set_flag = [](Config& c, bool v) { c.zooms.start_animation_early = v; }, .pattern = Pattern::Discrete},
    // Absent counts as on; a toggle stores the state explicitly.
    {.row = Row::Switch, .label = "Zoom while typing",
     .subtitle = "Automatic zooms also follow keystrokes, not only clicks.",
     .flag = [](const Config& c) { return c.zooms.vl_zoom_on_typing.value_or(true); },
     .set_flag = [](Config& c, bool v) { c.zooms.vl_zoom_on_typing = v; }, .pattern = Pattern::Discrete},
};

}  // namespace

// The span points at the static table that animations_section() draws, so it stays valid after the
// call and its rows cannot differ from the drawn ones.
std::span<const Control> animations_rows() { return kAnimationsRows; }

void animations_section(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kAnimationsRows); }

}  // namespace vorelle::sidebar
