// The start bar in headless frames: the request its tiles build, its geometry, the window
// height it asks for, the hint line and the recent-projects panel's pages and closing.

#include "app/screens/start_bar_rules.h"
#include "support/start_frames.h"
#include "support/text_boxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using recorder::SourceKind;
using testing::StartFrames;

recorder::DisplayEntry display(std::uint32_t id, bool primary) { return {"d" + std::to_string(id), {}, id, primary}; }

TEST(StartBar, BuildRequestTakesThePrimaryDisplayElseTheFirstElseNone) {
  const struct {
    std::vector<recorder::DisplayEntry> displays;
    std::optional<std::string> id;
  } cases[] = {{{display(4, false), display(7, true), display(9, true)}, "7"},
               {{display(4, false), display(5, false)}, "4"},
               {{}, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.displays.size());
    screens::Home h;
    h.sources.displays = c.displays;
    h.camera_id = "cam";
    h.countdown_ms = 3000;
    h.record_system_audio = true;
    const recorder::RecordingRequest r = screens::build_request(h, SourceKind::Area);
    EXPECT_EQ(r.display_id, c.id);
    EXPECT_EQ(r.camera_id, "cam");
    EXPECT_FALSE(r.microphone_id || r.region || r.window_id);
    EXPECT_EQ(r.countdown_ms, 3000u);
    EXPECT_TRUE(r.record_system_audio && r.record_input);
    EXPECT_EQ(r.kind, SourceKind::Area);
  }
}

TEST(StartBar, TheBarIsCentredAndHugsItsMeasuredWidth) {
  // A root narrower than the bar: its width less 20, centred, 62 high and 10 above the bottom.
  EXPECT_EQ(screens::bar_span({{0, 0}, {800, 300}}, 950), (ui::Rect{{10, 228}, {790, 290}}));
  EXPECT_EQ(screens::bar_span({{0, 0}, {1200, 82}}, 950), (ui::Rect{{125, 10}, {1075, 72}}));

  StartFrames f;
  f.frame();
  EXPECT_EQ(f.home.bar_rect.width(), 950);  // the first frame lays out with the start width
  const float measured = f.home.bar_width;
  EXPECT_NE(measured, 950);
  f.frame();
  EXPECT_EQ(f.home.bar_rect.width(), measured);
  EXPECT_EQ(f.home.bar_width, measured);  // settled: the same width is measured again
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());

  // A change of half a point or less is not stored.
  screens::Home h;
  h.bar_rect = {{100, 0}, {1000, 62}};
  h.bar_width = 900;
  EXPECT_FALSE(screens::keep_bar_width(h, 985.6f));  // ceil(899.6) = 900
  EXPECT_TRUE(screens::keep_bar_width(h, 987.2f));
  EXPECT_EQ(h.bar_width, 902);
}

TEST(StartBar, TilesReturnTheirActionsWithTheChoices) {
  StartFrames f;
  f.home.sources.displays = {display(3, true)};
  f.home.microphone_id = "mic";
  f.frame();
  f.frame();
  EXPECT_FALSE(f.action);  // a frame without a click asks for nothing
  f.click(f.tile(0));
  ASSERT_TRUE(f.action);
  const auto* rec = std::get_if<screens::action::StartRecording>(&*f.action);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->request.kind, SourceKind::Display);
  EXPECT_EQ(rec->request.display_id, "3");
  EXPECT_EQ(rec->request.microphone_id, "mic");
  EXPECT_EQ(f.home.source_kind, SourceKind::Display);

  f.click(f.tile(1));
  ASSERT_TRUE(f.action && std::holds_alternative<screens::action::SelectWindow>(*f.action));
  EXPECT_EQ(std::get<screens::action::SelectWindow>(*f.action).request.kind, SourceKind::Window);
  f.click(f.tile(2));
  ASSERT_TRUE(f.action && std::holds_alternative<screens::action::SelectArea>(*f.action));
  EXPECT_EQ(f.home.source_kind, SourceKind::Area);

  f.click(f.quit());
  EXPECT_TRUE(f.action && std::holds_alternative<screens::action::Quit>(*f.action));
}

TEST(StartBar, DeviceShowsTheHintAndStartsOneDiscoveryRun) {
  StartFrames f;
  std::atomic<int> runs{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  f.discover = [&runs, released](auto, vl::Sender<recorder::DiscoveryMsg> out) {
    ++runs;
    released.wait();
    recorder::DiscoveryMsg m;
    m.cameras.push_back({"cam", "Found camera"});
    out.send(std::move(m));
  };
  f.home.sources.microphones.push_back({"old", "Old"});
  f.frame();
  f.click(f.tile(3));
  EXPECT_FALSE(f.action);
  ASSERT_TRUE(f.home.hint);
  EXPECT_EQ(*f.home.hint, "Connect an iPhone or iPad with a cable, unlock it and tap Trust, then click Device again");
  EXPECT_EQ(f.home.hint_shown_at, f.clock);
  EXPECT_FALSE(f.home.source_kind);
  f.clock += 1s;
  f.click(f.tile(3));  // a run is out: the hint is set again, no second run
  EXPECT_EQ(f.home.hint_shown_at, f.clock);
  release.set_value();
  for (int i = 0; i < 1000 && f.home.discovery; ++i) {
    f.frame();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(f.home.sources.cameras, (std::vector<recorder::DeviceEntry>{{"cam", "Found camera"}}));
  EXPECT_TRUE(f.home.sources.microphones.empty());  // replaced by the run's (empty) list
}

TEST(StartBar, WantedHeights) {
  using screens::HeightInputs;
  const struct {
    float current;
    HeightInputs in;
    float height;
  } cases[] = {
      {82, {}, 82},
      {82, {true, false, false, false}, 118},
      {82, {true, true, false, false}, 323},
      {82, {false, false, true, false}, 720},
      {720, {false, false, false, true}, 720},  // a held button never shrinks the window
      {118, {false, true, false, true}, 323},   // but may grow it
      {720, {false, false, false, false}, 82},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(screens::next_window_height(c.current, c.in), c.height);
  }
}

TEST(StartBar, TheHintGoesAfterFourSecondsWithoutInputAndWhenThePanelCloses) {
  StartFrames f;
  f.frame();
  f.home.set_notice("Moved it");
  f.frame();
  EXPECT_EQ(f.home.window_height, 118);
  f.clock += 3999ms;
  f.frame();
  EXPECT_TRUE(f.home.hint);
  f.clock += 1ms;
  f.frame();  // the timed repaint's frame
  EXPECT_FALSE(f.home.hint);
  EXPECT_EQ(f.home.window_height, 82);

  // Closing the panel takes the hint with it in the same frame.
  f.home.panel_open = true;
  f.frame();
  f.home.set_notice("Copied");
  f.frame({ui::ev::Key{ui::key::Escape, true}});
  EXPECT_FALSE(f.home.panel_open);
  EXPECT_FALSE(f.home.hint);
  EXPECT_EQ(f.home.window_height, 323);  // the closing period keeps the room
  f.frame({ui::ev::Key{ui::key::Escape, false}, ui::ev::PointerMoved{{5, 5}}});
  f.clock += 450ms;
  f.frame();
  EXPECT_EQ(f.home.window_height, 82);
}

TEST(StartBar, PanelPagesAndHeights) {
  const struct {
    std::size_t n;
    float visible, content, offset;
    std::optional<std::size_t> last, current;
  } cases[] = {
      {7, 560, 1280, 0, 2, 0},     // 3 a page (s = 8): 3 dots
      {6, 560, 1096, 0, 1, 0},     // 2 dots
      {7, 560, 1280, 552, 2, 1},   // a page along
      {7, 560, 1280, 719, 2, 2},   // within a point of the end: the last page, though it holds one card
      {3, 560, 560.5f, 0, std::nullopt, std::nullopt},  // no overflow beyond a point: no dots
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " at " + std::to_string(c.offset));
    const auto p = screens::card_pages(c.n, c.visible, c.content, c.offset, 8);
    ASSERT_EQ(p.has_value(), c.last.has_value());
    if (!p) continue;
    EXPECT_EQ(p->per_page, 3u);
    EXPECT_EQ(p->last, *c.last);
    EXPECT_EQ(p->current, *c.current);
  }
  // Five cards need 5 x 184 - 8 = 912 points: they fit a bar of 940, not one of 939.
  EXPECT_EQ(screens::panel_height(0, 950, 8), 220);
  EXPECT_EQ(screens::panel_height(5, 940, 8), 220);
  EXPECT_EQ(screens::panel_height(5, 939, 8), 239);
}

struct PanelFrames : StartFrames {
  fs::path dir = fs::path(VL_TEST_TMP) / "start-panel" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  PanelFrames() {
    fs::remove_all(dir);
    fs::create_directories(dir / "Demo.vorelle");
    recent = {dir / "Demo.vorelle"};
    frame();
    frame();
  }
  ui::Vec2 toggle() const {
    // After the chips' divider: the toggle is the second item from the row's end.
    return {home.bar_rect.max.x - 14 - 64 - 10 - 15, home.bar_rect.center().y};
  }
};

TEST(StartBar, PanelClosingRules) {
  PanelFrames f;
  f.click(f.toggle());
  ASSERT_TRUE(f.home.panel_open);
  EXPECT_EQ(f.home.panel_rect.height(), 220);
  EXPECT_EQ(f.home.panel_rect.max.y, f.home.bar_rect.min.y - 8);
  EXPECT_EQ(f.home.window_height, 720);  // the pointer rests on the toggle
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());  // the recent projects' cards
  // The toggle's click closes it and does not count as an outside click.
  f.click(f.toggle());
  EXPECT_FALSE(f.home.panel_open);
  EXPECT_TRUE(f.home.panel_closed_at);
  f.click(f.toggle());
  ASSERT_TRUE(f.home.panel_open);

  // Move to Trash on a card keeps the panel open.
  const ui::Vec2 card{f.home.panel_rect.min.x + 14, f.home.panel_rect.min.y + 14 + 19 + 6};
  f.hover({card.x + 88, card.y + 50});
  f.click({card.x + 158, card.y + 18});
  ASSERT_TRUE(f.action && std::holds_alternative<screens::action::TrashRecent>(*f.action));
  EXPECT_TRUE(f.home.panel_open);
  // Opening the project closes it.
  f.click({card.x + 88, card.y + 60});
  ASSERT_TRUE(f.action && std::holds_alternative<screens::action::OpenRecent>(*f.action));
  EXPECT_FALSE(f.home.panel_open);

  // A click outside closes it; so does a chip's menu.
  f.click(f.toggle());
  ASSERT_TRUE(f.home.panel_open);
  f.click({5, 5});
  EXPECT_FALSE(f.home.panel_open);
  f.click(f.toggle());
  ASSERT_TRUE(f.home.panel_open);
  const float camera_chip = f.tile(3).x + 33 + 10 + 1 + 10 + 30;
  f.click({camera_chip, f.home.bar_rect.center().y});
  f.frame();
  EXPECT_FALSE(f.home.panel_open);
}

// Only a panel that closes takes the hint with it: opening it leaves the hint up, over it.
TEST(StartBar, OpeningThePanelKeepsTheHint) {
  PanelFrames f;
  f.click(f.tile(3));
  ASSERT_TRUE(f.home.hint);
  f.click(f.toggle());
  ASSERT_TRUE(f.home.panel_open);
  EXPECT_TRUE(f.home.hint);
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());  // the hint over the panel
  f.hover({5, 5});
  EXPECT_TRUE(f.home.panel_open);
  EXPECT_TRUE(f.home.hint);
}

}  // namespace
}  // namespace vorelle
