/*
 * Checks how analyse_input turns recorded pointer and key events into an InputTrack. Times become
 * relative to the recording's start, positions become relative to the capture area, and moves and
 * clicks are merged into one list of cursor samples. The optional spike filter then works on that
 * merged list, so it can remove a sample that came from a click. Carets are gathered from key
 * events and key presses from key-downs.
 */
#include "vl_engine/input_track.h"

#include "input_fixture.h"

#include <gtest/gtest.h>

namespace vl_engine {
namespace {

using testing::key_event;
using testing::pointer_event;

// Left, top, width and height: a point at (110, 60) becomes (10, 10), and the right and bottom
// edges lie at 900 and 650.
const CaptureBounds kBounds{100, 50, 800, 600};

// Fixes the recording's start at 1000 ms, so an event at 1010 comes out at 10. A shake of 0 leaves
// the spike filter off.
InputTrack analyse(const std::vector<vl_recording::InputEvent>& moves, const std::vector<vl_recording::InputEvent>& clicks,
                   const std::vector<vl_recording::InputEvent>& keys, double shake = 0,
                   const std::vector<OriginMove>& origin_moves = {}) {
  return analyse_input(moves, clicks, keys, kBounds, origin_moves, 1000, shake);
}

TEST(InputAnalysis, SamplesFromMovesAndClicksInTimeOrder) {
  auto move_a = pointer_event("mouseMoved", 1010, 110, 60);
  move_a.cursor_id = "ibeam";
  const auto move_b = pointer_event("mouseMoved", 1030, 120, 70);
  const auto no_y = pointer_event("mouseMoved", 1005, 1, std::nullopt);
  const auto click = pointer_event("mouseDown", 1010, 130, 80);  // same time as move_a
  const InputTrack t = analyse({move_a, no_y, move_b}, {click}, {});

  // Four events give three samples: the move without a y is left out.
  ASSERT_EQ(t.samples.size(), 3u);
  EXPECT_EQ(t.samples[0], (CursorSample{10, 10, 0, 10}));
  EXPECT_EQ(t.samples[1], (CursorSample{30, 30, 1, 10}));  // moves stay before clicks at equal times
  EXPECT_EQ(t.samples[2], (CursorSample{20, 20, 1, 30}));
  // Names are listed in order of first use and samples refer to them by index; events without a
  // cursor id count as the arrow.
  EXPECT_EQ(t.cursor_names, (std::vector<std::string>{"ibeam", "arrow"}));
  ASSERT_EQ(t.clicks.size(), 1u);
  EXPECT_EQ(t.clicks[0], (InputClick{10, 30, 30, true, false}));

  EXPECT_TRUE(analyse({}, {}, {}).cursor_names.empty());
  EXPECT_TRUE(t.clicks_in_time_order);
  // The release is listed after the press but happened 5 ms earlier, which clears the flag.
  EXPECT_FALSE(analyse({}, {pointer_event("mouseDown", 1010, 1, 1), pointer_event("mouseUp", 1005, 1, 1)}, {})
                   .clicks_in_time_order);
}

TEST(InputAnalysis, ClickKinds) {
  struct Case { const char* type; std::optional<std::string> button; bool press; bool right; };
  // Either the event type or the button can make a click a right click: a rightMouseUp stays right
  // even with the button "left". The otherMouseDown still yields a click, but neither a press nor
  // a right one.
  const Case cases[] = {{"mouseDown", "left", true, false},        {"mouseUp", "left", false, false},
                        {"rightMouseDown", std::nullopt, true, true}, {"rightMouseUp", "left", false, true},
                        {"mouseDown", "right", true, true},        {"otherMouseDown", "other", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto e = pointer_event(c.type, 1000, 100, 50);
    e.button = c.button;
    const InputTrack t = analyse({}, {e}, {});
    ASSERT_EQ(t.clicks.size(), 1u);
    EXPECT_EQ(t.clicks[0].is_press, c.press);
    EXPECT_EQ(t.clicks[0].is_right, c.right);
  }
}

TEST(InputAnalysis, SpikeFilter) {
  // Times are relative to the start at 1000 and x to the left edge at 100, so at(2, 300) is 300 px
  // in, at 2 ms.
  auto at = [](double t, double x, const char* type = "mouseMoved") { return pointer_event(type, 1000 + t, 100 + x, 50); };
  // The second sample is far from both that follow it; the last two have too few followers.
  EXPECT_EQ(analyse({at(0, 0), at(1, 0), at(2, 300), at(3, 300)}, {}, {}, 50).samples.size(), 3u);
  EXPECT_EQ(analyse({at(0, 0), at(1, 0), at(2, 300), at(3, 300)}, {}, {}, 0).samples.size(), 4u);

  // A dropped press takes the next release with it, though the release is near its neighbours.
  const InputTrack t = analyse({at(0, 0), at(4, 300), at(5, 300), at(6, 300)},
                               {at(1, 0, "mouseDown"), at(2, 300, "mouseUp")}, {}, 50);
  // In time order x runs 0, 0 (press), 300 (release), 300, 300, 300. The press at 1 is far from
  // both samples after it and goes, and the release at 2 goes with it.
  std::vector<double> times;
  for (const CursorSample& s : t.samples) times.push_back(s.time_ms);
  EXPECT_EQ(times, (std::vector<double>{0, 4, 5, 6}));
  // A release with no dropped press before it stays.
  EXPECT_EQ(analyse({at(0, 0), at(2, 0), at(3, 0)}, {at(1, 0, "mouseUp")}, {}, 50).samples.size(), 4u);
}

TEST(InputAnalysis, OriginMovesApplyFromTheirTime) {
  const std::vector<OriginMove> moves{{1100, 200, 100}};
  const InputTrack t = analyse({pointer_event("mouseMoved", 1099, 300, 300), pointer_event("mouseMoved", 1100, 300, 300)},
                               {}, {}, 0, moves);
  ASSERT_EQ(t.samples.size(), 2u);
  // Before 1100 the origin is the capture's own: 300 - 100 = 200. From exactly 1100 on it is (200,
  // 100), giving x = 100 and y = 200.
  EXPECT_EQ(t.samples[0].x, 200);
  EXPECT_EQ(t.samples[1].x, 100);
  EXPECT_EQ(t.samples[1].y, 200);
}

TEST(InputAnalysis, KeysAndCarets) {
  auto caret = [](const char* type, double t, double x, double y) {
    auto e = key_event(type, t);
    e.caret_x = x;
    e.caret_y = y;
    return e;
  };
  auto down = caret("keyDown", 1200, 900, 650);  // on the right and bottom edges: kept
  down.active_modifiers = {"command"};
  down.character = "c";
  down.key_code = 8;
  const std::vector<vl_recording::InputEvent> keys{
      down, caret("keyUp", 1150, 100, 50), caret("keyDown", 1300, 901, 60), caret("keyUp", 1400, 99, 60),
      key_event("keyDown", 1500)};
  const InputTrack t = analyse({}, {}, keys);
  std::vector<double> key_downs;
  for (const KeyPress& k : t.key_presses) key_downs.push_back(k.time_ms);
  // The key-down at 1300 still counts as a press although its caret lies one pixel outside and is
  // discarded; the key-ups add none.
  EXPECT_EQ(key_downs, (std::vector<double>{200, 300, 500}));
  ASSERT_EQ(t.key_presses.size(), 3u);
  EXPECT_EQ(t.key_presses[0], (KeyPress{{"command"}, "c", 8, 200, false}));
  EXPECT_FALSE(t.key_presses[2].is_repeat);
  ASSERT_EQ(t.carets.size(), 2u);  // sorted; the key-up's caret counts
  EXPECT_EQ(t.carets[0], (CaretSample{150, 0, 0}));
  EXPECT_EQ(t.carets[1], (CaretSample{200, 800, 600}));
}

}  // namespace
}  // namespace vl_engine
