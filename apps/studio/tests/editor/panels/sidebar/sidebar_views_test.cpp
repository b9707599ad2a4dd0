// The project-wide views of the sidebar: every mapping between stored values and the options
// their rows show, from each view's own table, and the clicks that commit them as undo steps.

#include "app/editor/panels/sidebar/background_pieces.h"
#include "app/editor/panels/sidebar/cursor_style_picker.h"
#include "support/view_frames.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using namespace testing;
using sidebar::animations_rows;
using sidebar::camera_layout_rows;
using sidebar::cursor_rows;
using sidebar::device_frame_rows;
using sidebar::shortcuts_rows;
using vl_project::ClickEffect;
using vl_project::Config;
using vl_project::Spring;

// Every slider's range, Reset value and suffix as the views offer them.
TEST(SidebarViews, SlidersKeepTheirRangesAndResetValues) {
  // One slider as its view must offer it. An empty reset means that the row must have none, as the
  // three cursor spring sliders do.
  struct Case {
    std::span<const sidebar::Control> rows;
    std::string_view name;
    double min, max;
    std::optional<double> reset;
    std::string_view suffix;
  };
  // The names are the lookup keys into each view's table as well as the labels, so a row renamed
  // there has to be renamed here too.
  const Case cases[] = {
      {cursor_rows(), "Cursor size", 16, 128, 48, ""},
      {cursor_rows(), "Hide not moving cursor after", 500, 5000, 2000, " ms"},
      {cursor_rows(), "Click sound volume", 0, 1, 0.25, ""},
      {cursor_rows(), "Rotate cursor", -180, 180, 0, "\u00B0"},
      {cursor_rows(), "Tilt amount", 0, 2, 0.5, ""},
      {cursor_rows(), "Stop cursor movement at the end of the video", 0, 5000, 0, " ms"},
      {cursor_rows(), "Remove cursor shakes", 100, 2000, 500, ""},
      {animations_rows(), "Cursor Rigidity", 5, 600, std::nullopt, ""},
      {animations_rows(), "Cursor Smoothness", 5, 200, std::nullopt, ""},
      {animations_rows(), "Cursor Momentum", 0.1, 15, std::nullopt, ""},
      {animations_rows(), "Screen Rigidity", 5, 600, 125, ""},
      {animations_rows(), "Screen Smoothness", 5, 200, 12, ""},
      {animations_rows(), "Screen Momentum", 0.1, 15, 1.5, ""},
      {animations_rows(), "Motion blur", 0, 1, 1, ""},
      {shortcuts_rows(), "Shortcut labels size", 0.05, 0.2, 0.1, ""},
      {camera_layout_rows(), "Camera rounded corners", 0, 0.5, 0.15, ""},
      {camera_layout_rows(), "Camera position X", 0, 1, 1, ""},
      {camera_layout_rows(), "Camera position Y", 0, 1, 1, ""},
      {camera_layout_rows(), "Camera Size", 0.1, 0.75, 0.35, ""},
      {camera_layout_rows(), "Size during zoom", 0.25, 1, 0.8, ""},
      {sidebar::shadow_rows(), "Shadow Distance", 0, 100, 25, ""},
      {sidebar::shadow_rows(), "Shadow Angle", 0, 180, 45, "\u00B0"},
      {sidebar::shadow_rows(), "Shadow Blur", 0, 30, 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sidebar::Control& r = row(c.rows, c.name);
    EXPECT_EQ(r.row, sidebar::Row::Slider);
    EXPECT_EQ(r.pattern, sidebar::Pattern::Live);
    // The limits are compared exactly, not within a tolerance: a bound that a table computes and
    // that comes out one bit off fails here.
    EXPECT_EQ(r.min, c.min);
    EXPECT_EQ(r.max, c.max);
    EXPECT_EQ(r.reset, c.reset);
    EXPECT_EQ(r.suffix, c.suffix);
    // The accessor writes the field it reads.
    Config k;
    // The lowest value goes into a default Config and must come back unchanged, so neither
    // accessor may round or clamp it: -180 for "Rotate cursor" has to read -180 again.
    r.set_number(k, c.min);
    EXPECT_EQ(r.number(k), c.min);
  }
}

// Switches and choices are discrete edits, sliders live ones, and each has what it edits with.
TEST(SidebarViews, EveryControlNamesItsPatternAndAccessors) {
  // A view's table is checked only if it stands in this list, so the table of a new view has to be
  // added by hand.
  for (const auto rows : {cursor_rows(), animations_rows(), shortcuts_rows(), device_frame_rows(),
                          camera_layout_rows(), sidebar::shadow_rows()})
    for (const sidebar::Control& c : rows) {
      SCOPED_TRACE(sidebar::control_name(c));
      switch (c.row) {
        case sidebar::Row::Switch:
          EXPECT_EQ(c.pattern, sidebar::Pattern::Discrete);
          // A switch needs both halves: the reader gives the state to show, the writer takes the
          // click.
          EXPECT_TRUE(c.flag && c.set_flag);
          break;
        case sidebar::Row::Choice:
          EXPECT_EQ(c.pattern, sidebar::Pattern::Discrete);
          // `choice` is tested first because the later operands dereference it; a row without one
          // then fails the expectation instead of crashing the test.
          EXPECT_TRUE(c.choice && c.choice->shown && c.choice->choose && !c.choice->labels.empty());
          break;
        case sidebar::Row::Slider:
          EXPECT_EQ(c.pattern, sidebar::Pattern::Live);
          EXPECT_TRUE(c.number && c.set_number);
          break;
        case sidebar::Row::Custom: EXPECT_TRUE(c.custom); break;
        case sidebar::Row::DisableRest: EXPECT_TRUE(c.shown); break;
        // Other kinds of row pass unchecked, and so would a new kind until it gets a case of its
        // own.
        default: break;
      }
    }
}

// These mappings run on a bare Config with no editor: `shown` gives the index of the selected
// option, `chosen` the Config after an option is picked. Picking an option and reading it back
// must agree, while stored values outside the table need a fallback.
TEST(CursorView, StyleClickEffectSoundAndRotationMappings) {
  // Ids match whole and with their case: "macos" is tile 1 while "macos-tahoe" is tile 0, so a
  // prefix match would be wrong. "MACOS", the empty id and unknown ids fall back to tile 0.
  for (const auto& [id, tile] : std::initializer_list<std::pair<std::string_view, std::size_t>>{
           {"macos", 1}, {"light", 2}, {"pixel", 3}, {"dot", 4}, {"touch", 5}, {"macos-tahoe", 0}, {"", 0},
           {"MACOS", 0}, {"unknown", 0}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(sidebar::cursor_style_index(id), tile);
  }

  Config c;
  // The row goes by the effect's type alone, so a Ripple that carries 0.4 still shows as option 2.
  c.cursor.click_effect = ClickEffect{ClickEffect::Type::Ripple, 0.4};
  EXPECT_EQ(shown(cursor_rows(), "Click effect", c), 2u);
  c = chosen(cursor_rows(), "Click effect", c, 1);
  // Choosing writes a fresh effect: the 0.4 of the earlier Ripple is not carried over to the
  // Circle, nor does it return when Ripple is chosen again below.
  EXPECT_EQ(c.cursor.click_effect, (ClickEffect{ClickEffect::Type::Circle, std::nullopt}));
  EXPECT_EQ(shown(cursor_rows(), "Click effect", c), 1u);
  c = chosen(cursor_rows(), "Click effect", c, 2);
  EXPECT_EQ(c.cursor.click_effect, (ClickEffect{ClickEffect::Type::Ripple, std::nullopt}));
  c = chosen(cursor_rows(), "Click effect", c, 0);
  EXPECT_FALSE(c.cursor.click_effect);
  EXPECT_EQ(shown(cursor_rows(), "Click effect", c), 0u);

  // An unknown sound shows as option 0, the same as no sound at all, so the index alone cannot
  // tell whether something is stored.
  c.audio.click_sound_effect = "typewriter";
  EXPECT_EQ(shown(cursor_rows(), "Click sound", c), 0u);
  c.audio.click_sound_effect = "apple-magic-mouse";
  EXPECT_EQ(shown(cursor_rows(), "Click sound", c), 1u);
  EXPECT_EQ(chosen(cursor_rows(), "Click sound", c, 2).audio.click_sound_effect, "logitech-mx-master");
  // Option 0 empties the optional rather than storing a name that stands for silence.
  EXPECT_FALSE(chosen(cursor_rows(), "Click sound", c, 0).audio.click_sound_effect);

  // Only "velocity" gives option 0; each other string here, the empty one included, reads as
  // "directional".
  for (const auto& [mode, option] : std::initializer_list<std::pair<std::string_view, std::size_t>>{
           {"velocity", 0}, {"directional", 1}, {"", 1}, {"spin", 1}}) {
    c.cursor.rotation_mode = mode;
    EXPECT_EQ(shown(cursor_rows(), "Rotation mode", c), option) << mode;
  }
  EXPECT_EQ(chosen(cursor_rows(), "Rotation mode", c, 0).cursor.rotation_mode, "velocity");
  EXPECT_EQ(chosen(cursor_rows(), "Rotation mode", c, 1).cursor.rotation_mode, "directional");
}

// Turning hiding on always starts at 2000 ms, whatever was set before it was turned off.
TEST(CursorView, HideIfStillRestartsAtTwoSeconds) {
  const auto& on = row(cursor_rows(), "Hide cursor if not moving");
  const auto& after = row(cursor_rows(), "Hide not moving cursor after");
  Config c;
  EXPECT_FALSE(on.flag(c));
  // The slider's reader has a fallback: nothing is stored yet, as the switch shows, but the number
  // is already 2000.
  EXPECT_EQ(after.number(c), 2000);
  on.set_flag(c, true);
  EXPECT_EQ(c.cursor.hide_not_moving_after_ms, 2000);
  after.set_number(c, 3500);
  on.set_flag(c, false);
  // Turning the switch off empties the field instead of keeping the 3500 aside, which is why the
  // next turn on cannot bring it back.
  EXPECT_FALSE(c.cursor.hide_not_moving_after_ms);
  on.set_flag(c, true);
  EXPECT_EQ(c.cursor.hide_not_moving_after_ms, 2000);
}

// Works through one editor in order, and the undo counts build on each other: style, sound, hiding
// and size reset make four steps, while the click on "None" adds nothing.
TEST(CursorView, ClicksCommitOneUndoStepEachAndTheShownOptionIsNoChoice) {
  Opened o = open_inspector("cursor-view", [](vl_project::Project& p) {
    // Neither value is among the options of its row, so both rows show a fallback. The two rows
    // then treat a click on that shown option differently.
    p.config.cursor.set.id = "a-set-of-elsewhere";
    p.config.audio.click_sound_effect = "typewriter";
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  ViewFrames f(e, SidebarSection::Cursor);

  f.click("Regular");  // shown selected for the unknown id; a click still stores its id
  EXPECT_EQ(e.project().config.cursor.set.id, "macos-tahoe");
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  f.click("Click sound None");  // shown already: the unknown sound stays
  EXPECT_EQ(e.project().config.audio.click_sound_effect, "typewriter");
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
  f.click("Click sound MX Master\u2122");
  EXPECT_EQ(e.project().config.audio.click_sound_effect, "logitech-mx-master");

  EXPECT_FALSE(f.has("Hide not moving cursor after"));
  f.click("Hide cursor if not moving");
  // The rows present are those of the last frame drawn, so the slider that the switch brings in
  // needs one more frame before it can be found.
  f.frame();
  EXPECT_TRUE(f.has("Hide not moving cursor after"));
  EXPECT_EQ(e.project().config.cursor.hide_not_moving_after_ms, 2000);

  // Written straight into the project, past the history, so that "Reset" has something to change
  // and only the reset counts as a step.
  e.project().config.cursor.size = 90;
  f.click("Cursor size Reset");
  EXPECT_EQ(e.project().config.cursor.size, 48);
  EXPECT_EQ(e.document.history.undo_steps().size(), 4u);

  EXPECT_FALSE(f.has("Remove cursor shakes"));  // under the closed "Advanced"
  f.click("Advanced");
  f.frame();
  EXPECT_TRUE(f.has("Remove cursor shakes"));

  // Four undos reach the state before the first click only because opening "Advanced" left no step
  // of its own. The unknown id comes back as it was stored.
  e.undo();
  e.undo();
  e.undo();
  e.undo();
  EXPECT_EQ(e.project().config.cursor.set.id, "a-set-of-elsewhere");
}

TEST(AnimationsView, SpringPresetsMatchOnStiffnessAndDamping) {
  Config c;
  // The last two members are empty here, whereas the presets chosen below write true and 0.002.
  c.animations.mouse_movement_spring = Spring{470, 70, 2, std::nullopt, std::nullopt};
  EXPECT_EQ(shown(animations_rows(), "Cursor animation style", c), 0u);
  // The comparison allows for a small error: 470.0000001 still counts as 470, but 471 is no longer
  // the preset.
  c.animations.mouse_movement_spring->stiffness = 470.0000001;
  EXPECT_EQ(shown(animations_rows(), "Cursor animation style", c), 0u);
  c.animations.mouse_movement_spring->stiffness = 471;
  // A spring that fits no preset selects nothing. That differs from option 3, "None", which is
  // shown when there is no spring at all.
  EXPECT_EQ(shown(animations_rows(), "Cursor animation style", c), std::nullopt);
  EXPECT_EQ(row(animations_rows(), "Cursor Rigidity").number(c), 471);

  // A preset writes the whole spring, so it also replaces the members that take no part in the
  // matching.
  EXPECT_EQ(chosen(animations_rows(), "Cursor animation style", c, 1).animations.mouse_movement_spring,
            (Spring{340, 60, 3, true, 0.002}));
  c = chosen(animations_rows(), "Cursor animation style", c, 3);
  EXPECT_FALSE(c.animations.mouse_movement_spring);
  EXPECT_EQ(shown(animations_rows(), "Cursor animation style", c), 3u);
  // The spring was removed just above, so this preset has to create one rather than adjust what is
  // there.
  EXPECT_EQ(chosen(animations_rows(), "Cursor animation style", c, 2).animations.mouse_movement_spring,
            (Spring{530, 40, 1, true, 0.002}));

  // These are the Reset values of the three screen sliders. They match no preset, so resetting all
  // three leaves the style row with nothing selected.
  c.animations.screen_movement_spring = Spring{125, 12, 1.5, true, 0.002};
  EXPECT_EQ(shown(animations_rows(), "Screen animation style", c), std::nullopt);
  c = chosen(animations_rows(), "Screen animation style", c, 0);
  EXPECT_EQ(c.animations.screen_movement_spring, (Spring{250, 40, 2.25, true, 0.002}));
  EXPECT_EQ(shown(animations_rows(), "Screen animation style", c), 0u);

  const auto& typing = row(animations_rows(), "Zoom while typing");
  // An unset field reads as on. Switching off and on again leaves an explicit true behind, not the
  // unset state it started from.
  EXPECT_FALSE(c.zooms.vl_zoom_on_typing);
  EXPECT_TRUE(typing.flag(c));
  typing.set_flag(c, false);
  EXPECT_EQ(c.zooms.vl_zoom_on_typing, false);
  typing.set_flag(c, true);
  EXPECT_EQ(c.zooms.vl_zoom_on_typing, true);
}

// "None" takes the cursor spring away and its sliders with it from the next frame on.
TEST(AnimationsView, NoneRemovesTheCursorSpringAndItsSliders) {
  Opened o = open_inspector("animations-view");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  ViewFrames f(e, SidebarSection::Animations);
  f.frame();
  EXPECT_TRUE(f.has("Cursor Rigidity"));
  f.click("Cursor animation style None");
  // The project changes with the click itself; the rows follow when the next frame is drawn.
  EXPECT_FALSE(e.project().config.animations.mouse_movement_spring);
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
  f.frame();
  EXPECT_FALSE(f.has("Cursor Rigidity"));
  // The screen spring is a separate field, so its sliders stay when the cursor's go.
  EXPECT_TRUE(f.has("Screen Rigidity"));
  // The way back must work from no spring: "Rapid" stores a complete one, and its sliders return a
  // frame later.
  f.click("Cursor animation style Rapid");
  f.frame();
  EXPECT_TRUE(f.has("Cursor Rigidity"));
  EXPECT_EQ(e.project().config.animations.mouse_movement_spring, (Spring{530, 40, 1, true, 0.002}));
}

TEST(ShortcutsView, CountLinesAndDisabledRowsWithoutKeyEvents) {
  Opened o = open_inspector("shortcuts-view");
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  const auto& count = row(shortcuts_rows(), "count");
  // The fixture's own key presses are removed first, so that the view starts from a recording
  // without any.
  e.session.input.key_presses.clear();
  EXPECT_EQ(count.text(e.view()), "No keyboard shortcuts during recording");

  ViewFrames f(e, SidebarSection::KeyboardShortcuts);
  // Without key presses both switches are disabled: the clicks must change neither the setting nor
  // the history.
  f.click("Show shortcuts");
  f.click("Show single key shortcuts");
  EXPECT_FALSE(e.project().config.captions.enable_shortcuts);
  EXPECT_TRUE(e.document.history.undo_steps().empty());

  // One press, even an empty one, is enough to leave the disabled state, and the line then depends
  // on how many labels there are.
  e.session.input.key_presses.push_back({});
  const struct {
    std::size_t labels;
    std::string_view line;
  } cases[] = {{0, "No shortcuts to show: turn on single keys to show plain key presses."},
               {1, "1 shortcut in this recording."},
               {2, "2 shortcuts in this recording."}};
  for (const auto& c : cases) {
    // The count comes from the session's keystrokes, not from the presses: with a single press
    // recorded, two labels still give "2 shortcuts". `assign` replaces the list, so the cases do
    // not add up.
    e.session.shortcuts.keystrokes.assign(c.labels, {});
    EXPECT_EQ(count.text(e.view()), c.line);
  }
  // The same click that did nothing above now commits, as the recording has a key press.
  f.click("Show shortcuts");
  EXPECT_TRUE(e.project().config.captions.enable_shortcuts);
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
}

TEST(DeviceFrameView, ModelsAndFinishesFromTheStoredKey) {
  // Builds a Config from the two fields that the Device and Finish rows are tested with.
  const auto device = [](std::optional<std::string> key, bool mockup) {
    Config c;
    c.device.frame_key = std::move(key);
    c.device.enable_mockup = mockup;
    return c;
  };
  // While the mockup is off the stored key does not show: the row gives option 0 for a tablet key.
  // Picking the tablet then turns the mockup on and writes the black finish, not the natural one.
  Config c = device("tablet-natural", false);
  EXPECT_EQ(shown(device_frame_rows(), "Device", c), 0u);
  c = chosen(device_frame_rows(), "Device", c, 3);
  EXPECT_EQ(c.device.frame_key, "tablet-black");
  EXPECT_TRUE(c.device.enable_mockup);

  // With the mockup on, a change of device keeps the finish: phone-white becomes punch-hole-white.
  EXPECT_EQ(chosen(device_frame_rows(), "Device", device("phone-white", true), 2).device.frame_key,
            "punch-hole-white");

  // Space around the stored key is ignored in reading, and the key written back is without it.
  c = device("  phone-silver \n", true);
  EXPECT_EQ(shown(device_frame_rows(), "Device", c), 1u);
  EXPECT_EQ(shown(device_frame_rows(), "Finish", c), 1u);
  EXPECT_EQ(chosen(device_frame_rows(), "Finish", c, 0).device.frame_key, "phone-black");

  // A key counts only as a whole. "phone-gold" has a known device and "watch-black" a known
  // finish, yet both show option 0 with no finish selected, just like an empty key.
  for (const std::string_view bad : {"phone-gold", "watch-black", "phone", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(shown(device_frame_rows(), "Device", device(std::string(bad), true)), 0u);
    EXPECT_EQ(shown(device_frame_rows(), "Finish", device(std::string(bad), true)), std::nullopt);
  }
  // Option 0 removes the key but still turns the mockup on, so a true `enable_mockup` does not
  // mean that a key is stored.
  c = chosen(device_frame_rows(), "Device", device("phone-white", false), 0);
  EXPECT_FALSE(c.device.frame_key);
  EXPECT_TRUE(c.device.enable_mockup);
}

TEST(DeviceFrameView, TheProjectLineRoundsTheFrameRateAndTheFinishFollowsTheDevice) {
  Opened o = open_inspector("device-view", [](vl_project::Project& p) {
    p.config.device.frame_key = "tablet-natural";
    p.config.device.enable_mockup = false;
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.session.media.width = 1920;
  e.session.media.height = 1080;
  // The rate is rounded, not cut off: 59.94 reads 60, where truncation would give 59. A whole rate
  // is written without decimals.
  for (const auto& [fps, text] : std::initializer_list<std::pair<double, std::string_view>>{{59.94, "60"}, {30, "30"}}) {
    e.session.media.fps = fps;
    EXPECT_EQ(row(device_frame_rows(), "format").text(e.view()),
              "format v" + e.project().version + " \u00B7 recorded 1920x1080 @ " + std::string(text) + " fps");
  }
  ViewFrames f(e, SidebarSection::DeviceFrame);
  f.frame();
  EXPECT_FALSE(f.has("Finish Black"));
  // Compared with the session's own flag, so the check holds whether or not the fixture was
  // migrated.
  EXPECT_EQ(f.has("Migrated from an older project format; saving writes v4."), e.session.package.migrated);
  f.click("Device Tablet");
  EXPECT_EQ(e.project().config.device.frame_key, "tablet-black");
  // The Finish row was missing while the mockup was off; it is there to be clicked only after a
  // frame drawn with the tablet chosen.
  f.frame();
  f.click("Finish White");
  EXPECT_EQ(e.project().config.device.frame_key, "tablet-white");
  // Choosing the device sets the key and the mockup together, yet it counts as one step; the
  // finish is the second.
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
}

TEST(CameraLayoutView, LayoutKindsAndAspectRatios) {
  Config c;
  // Kinds match exactly and with their case: "Screen-only" is not "screen-only", and like the
  // other unknown kinds it falls back to option 1.
  for (const auto& [kind, option] : std::initializer_list<std::pair<std::string_view, std::size_t>>{
           {"screen-only", 0}, {"camera-overlay", 1}, {"split-screen", 2}, {"fullscreen-camera", 3},
           {"cutout-camera", 4}, {"", 1}, {"picture-in-picture", 1}, {"Screen-only", 1}}) {
    c.default_layout.type = kind;
    EXPECT_EQ(shown(camera_layout_rows(), "Default layout", c), option) << kind;
  }
  EXPECT_EQ(chosen(camera_layout_rows(), "Default layout", c, 3).default_layout.type, "fullscreen-camera");

  // A ratio matches within a small tolerance: 1.7775 passes for 16:9 and 0.5618 for 9:16. Anything
  // else falls back to option 2 rather than to the nearest: 1.5 lies closer to 4:3 (option 1) but
  // still gives 2.
  for (const auto& [ratio, option] : std::initializer_list<std::pair<double, std::size_t>>{
           {16.0 / 9, 0}, {1.7775, 0}, {4.0 / 3, 1}, {1, 2}, {0.75, 3}, {0.5625, 4}, {1.5, 2}, {0.5618, 4}}) {
    c.default_layout.camera_overlay.overlay_camera_aspect_ratio = ratio;
    EXPECT_EQ(shown(camera_layout_rows(), "Camera aspect ratio", c), option) << ratio;
  }
}

TEST(CameraLayoutView, NineBySixteenWritesBothFieldsInOneStep) {
  Opened o = open_inspector("camera-layout-view", [](vl_project::Project& p) { p.config.default_layout.type = "odd"; });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  ViewFrames f(e, SidebarSection::CameraLayout);
  f.click("Default layout Camera overlay");  // already shown for the unknown kind
  EXPECT_EQ(e.project().config.default_layout.type, "odd");
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  // The notice appears exactly when the session has no camera, whichever the fixture has.
  EXPECT_EQ(f.has("No camera recorded"), !e.session.camera.has_value());

  // 9 / 16 is 0.5625 exactly, so both fields can be compared without a tolerance.
  f.click("Camera aspect ratio 9:16");
  EXPECT_EQ(e.project().config.default_layout.camera_overlay.overlay_camera_aspect_ratio, 0.5625);
  EXPECT_EQ(e.project().config.camera.aspect_ratio, 0.5625);
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  // Set directly and not through the history, so the reset to 0.35 is the only step that this part
  // adds.
  e.project().config.default_layout.camera_overlay.overlay_camera_size_ratio01 = 0.6;
  f.click("Camera Size Reset");
  EXPECT_EQ(e.project().config.default_layout.camera_overlay.overlay_camera_size_ratio01, 0.35);
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);
  e.undo();
  e.undo();
  // The second undo takes back the ratio step, and the camera's own ratio must return with it:
  // both fields belong to that one step.
  EXPECT_EQ(e.project().config.camera.aspect_ratio, 1);
}

}  // namespace
}  // namespace vorelle::editor
