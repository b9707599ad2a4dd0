// The editor behind a modal dialog: while the export window is open, the wheel, a click and
// a key meant for it never reach the timeline or the shortcuts behind it; when it closes, the
// keyboard goes back to the field that had it.
#include "app/editor/panels/presets/preset_dialog_state.h"
#include "support/drawn_triangles.h"
#include "support/editor_frames.h"
#include "ui/input.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string_view>

namespace vorelle::editor::testing {
namespace {

// The main area's inner rectangle below its transport row: what the timeline shows.
ui::Rect timeline_area(ui::Rect panel) { return {{panel.min.x + 12, panel.min.y + 48}, {panel.max.x - 12, panel.max.y - 10}}; }

TEST(EditorBehindDialogs, TheExportWindowKeepsTheWheelClicksAndKeysFromTheTimeline) {
  Opened o = open_fixture("behind-export");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  f.frame();
  f.frame();
  // The main area drawn taller, as it is kept from an earlier session, so that its lanes lie
  // behind the export window.
  const ui::Rect main = f.control("panel main");
  f.drag({600, main.min.y}, {600, main.min.y - 250});
  f.key(69, kCtrl);
  f.frame();
  ASSERT_TRUE(o.panels->export_state.open);
  // A point of the export window with the timeline's lanes behind it.
  const ui::Rect window = f.control("export window");
  const ui::Rect lanes = timeline_area(f.control("panel main"));
  const float top = std::max(window.min.y, lanes.min.y), bottom = std::min(window.max.y, lanes.max.y);
  ASSERT_LT(top + 8, bottom) << "the export window reaches no lane";
  const ui::Vec2 inside{window.center().x, (top + bottom) / 2};

  const timeline::TimelineState& view = o.panels->main_area;
  const float zoom = view.px_per_s, scroll = view.scroll;
  const double playhead = o->playhead;
  f.frame({ui::ev::PointerMoved{inside}});
  f.frame({ui::ev::PointerMoved{inside}});
  for (const ui::Vec2 wheel : {ui::Vec2{0, -120}, ui::Vec2{0, 120}, ui::Vec2{80, 0}}) {
    f.frame({ui::ev::Scroll{wheel}});
    f.frame();
  }
  EXPECT_EQ(view.px_per_s, zoom);
  EXPECT_EQ(view.scroll, scroll);
  f.click_at(inside);
  f.key(ui::key::Right);
  EXPECT_EQ(o->playhead, playhead);
  EXPECT_TRUE(o.panels->export_state.open);
}

// Ctrl+L: the Agent tab, its field given the keyboard once drawn.
void focus_the_agent_field(EditorFrames& f) {
  f.key('L', kCtrl);
  f.frame();
  f.frame();
}

// Letters as the keyboard sends them: a key press with its text, then the release.
void type_keys(EditorFrames& f, std::string_view letters) {
  for (const char c : letters) {
    const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    f.frame({ui::ev::Key{code, true}, ui::ev::Text{char32_t(static_cast<unsigned char>(c))}});
    f.frame({ui::ev::Key{code, false}});
  }
}

// "cut" typed lands in the Agent field, which keeps the keys: no letter runs a shortcut or
// moves the playhead.
void expect_cut_typed_into_the_agent_field(EditorFrames& f, Opened& o, const vl_project::Project& before,
                                           double playhead) {
  type_keys(f, "cut");
  f.frame();
  EXPECT_EQ(o.panels->agent.message, "cut");
  EXPECT_TRUE(o->project() == before) << "a letter ran a shortcut";
  EXPECT_EQ(o->playhead, playhead);
  EXPECT_TRUE(ImGui::GetIO().WantTextInput);
}

// The corners the last frame drew in the toolkit's focus ring colour within `area`.
std::size_t ring_corners_in(ui::Rect area) {
  const ImU32 ring = ImGui::GetColorU32(ImGuiCol_NavHighlight);
  std::size_t n = 0;
  for (const auto& [x, y, u, v, col] : vorelle::testing::triangles())
    if (col == ring && x >= area.min.x && x <= area.max.x && y >= area.min.y && y <= area.max.y) ++n;
  return n;
}

ui::Rect grown(ui::Rect r, float by) { return {{r.min.x - by, r.min.y - by}, {r.max.x + by, r.max.y + by}}; }

// The Agent field held the keyboard when Ctrl+E opened the export window. Closed by Escape or by
// a click beside it, the window gives the keyboard back: "cut" typed next lands in the field
// (its "t" would add a title, its "c" split), and no focus ring is drawn where the keys don't go.
TEST(EditorBehindDialogs, TheAgentFieldHasTheKeyboardBackWhenTheExportWindowCloses) {
  for (const bool by_escape : {true, false}) {
    SCOPED_TRACE(by_escape ? "Escape" : "a click beside the window");
    Opened o = open_fixture(by_escape ? "keys-back-escape" : "keys-back-click");
    ASSERT_TRUE(o.editor);
    EditorFrames f(o);
    f.frame();
    f.key(ui::key::Right);  // the arrows move the playhead and wake the toolkit's keyboard navigation
    focus_the_agent_field(f);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    const vl_project::Project before = o->project().clone();
    const double playhead = o->playhead;
    f.key('E', kCtrl);  // an empty field leaves the Cmd chords to the editor
    f.frame();
    ASSERT_TRUE(o.panels->export_state.open);
    if (by_escape) {
      f.key(ui::key::Escape);
    } else {
      const ui::Rect window = f.control("export window");
      f.click_at({window.min.x - 60, window.max.y});
    }
    ASSERT_FALSE(o.panels->export_state.open);
    f.frame();
    expect_cut_typed_into_the_agent_field(f, o, before, playhead);
    EXPECT_EQ(ring_corners_in(grown(f.control("agent composer"), 8)), 0u);
  }
}

// "Save preset as…" chosen from the open Presets menu: its dialog on screen.
void save_preset_as(EditorFrames& f) {
  f.click("Save preset as\u2026");
  f.frame();
  f.frame();
  ASSERT_TRUE(f.has("preset dialog Cancel"));
}

// The Agent field held the keyboard when a click opened a menu. However the menu closes (a click
// beside it, its own button, Escape, a row picked) and whether it opened a dialog that then closed
// (Escape, Cancel clicked), the field has the keyboard back: "cut" typed next lands in it whole,
// its "c" splits nothing and its "t" adds no title.
TEST(EditorBehindDialogs, TheAgentFieldHasTheKeyboardBackWhenAMenuCloses) {
  struct Case {
    const char* name;
    const char* button;  // the control that opens the menu
    void (*close)(EditorFrames&);
  };
  const auto beside = [](EditorFrames& f) { f.click_at({f.control("agent composer").center().x, 400}); };
  const Case cases[] = {
      {"the Presets menu, a click beside it", "Presets", beside},
      {"the Presets menu, its button held a while", "Presets",
       [](EditorFrames& f) {
         const ui::Vec2 at = f.control("Presets").center();
         f.frame({ui::ev::PointerMoved{at}});
         f.frame({ui::ev::Button{0, true}});
         for (int i = 0; i < 6; ++i) f.frame();
         f.frame({ui::ev::Button{0, false}});
       }},
      {"the Presets menu, Escape", "Presets", [](EditorFrames& f) { f.key(ui::key::Escape); }},
      {"the model menu, a click beside it", "agent model", beside},
      {"the model menu, a row picked", "agent model", [](EditorFrames& f) { f.click("agent model row 0"); }},
      {"Save preset as, Escape", "Presets",
       [](EditorFrames& f) {
         save_preset_as(f);
         f.key(ui::key::Escape);
       }},
      {"Save preset as, Cancel", "Presets",
       [](EditorFrames& f) {
         save_preset_as(f);
         f.click("preset dialog Cancel");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o = open_fixture("keys-back-menu");
    ASSERT_TRUE(o.editor);
    EditorFrames f(o);
    f.frame();
    focus_the_agent_field(f);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    const vl_project::Project before = o->project().clone();
    const double playhead = o->playhead;
    f.click(c.button);
    f.frame();
    f.frame();
    ASSERT_FALSE(ImGui::GetIO().WantTextInput);
    c.close(f);
    f.frame();
    f.frame();
    EXPECT_FALSE(o.panels->preset_dialog);
    expect_cut_typed_into_the_agent_field(f, o, before, playhead);
  }
}

// A model picked in the composer's own menu gives the keyboard to the composer's field, though no
// field held it before the menu opened: "cut" typed next is a request, not a split and a title.
TEST(EditorBehindDialogs, APickInTheModelMenuGivesTheAgentFieldTheKeyboard) {
  Opened o = open_fixture("keys-model-pick");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  f.frame();
  focus_the_agent_field(f);
  f.key(ui::key::Escape);  // the field leaves the keyboard to the editor
  f.frame();
  ASSERT_FALSE(ImGui::GetIO().WantTextInput);
  const vl_project::Project before = o->project().clone();
  const double playhead = o->playhead;
  f.click("agent model");
  f.frame();
  f.frame();
  ASSERT_TRUE(f.has("agent model row 2"));
  f.click("agent model row 2");
  f.frame();
  f.frame();
  expect_cut_typed_into_the_agent_field(f, o, before, playhead);
}

// After an arrow key, the toolkit's keyboard navigation draws its focus ring on the item it
// holds. A text field shows that it holds the keys by its own border: the ring, on the toolkit's
// item inside the field's frame (narrower, taller), is drawn neither on the Agent field nor on
// the preset dialog's name field, and not at all once Escape left the field for the editor.
TEST(EditorBehindDialogs, NoFocusRingOffAControlsOwnOutline) {
  Opened o = open_fixture("keys-no-ring");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  f.frame();
  f.key(ui::key::Right);
  f.key('L', kCtrl);
  f.frame();
  type_keys(f, "zz");
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  EXPECT_EQ(ring_corners_in({{0, 0}, {1280, 800}}), 0u) << "a ring on the Agent field";
  f.key(ui::key::Escape);
  f.frame();
  EXPECT_FALSE(ImGui::GetIO().WantTextInput);
  EXPECT_EQ(o.panels->agent.message, "zz");
  EXPECT_EQ(ring_corners_in({{0, 0}, {1280, 800}}), 0u) << "a ring where the keys do not go";

  o.panels->preset_dialog.emplace();
  o.panels->preset_dialog->name = "Mine";
  for (int i = 0; i < 4; ++i) f.frame();
  type_keys(f, "x");
  ASSERT_TRUE(o.panels->preset_dialog);
  ASSERT_TRUE(ImGui::GetIO().WantTextInput);
  EXPECT_EQ(ring_corners_in({{0, 0}, {1280, 800}}), 0u) << "a ring on the name field";
}

}  // namespace
}  // namespace vorelle::editor::testing
