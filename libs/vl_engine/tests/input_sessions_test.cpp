/*
 * Checks how join_sessions merges the input of several recording sessions into one track on a
 * shared timeline. A session brings its own track, its start on that timeline and, if known, its
 * length. Event times inside a session count from its own start, so joining shifts them, and
 * cursor indexes are rewritten to fit the combined name list.
 */
#include "vl_engine/input_sessions.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace vl_engine {
namespace {

using testing::key_press;
using testing::press;

// Marks the clicks as ordered without looking at them, so callers must list them by time.
InputTrack session_track(std::vector<CursorSample> samples, std::vector<std::string> names,
                         std::vector<InputClick> clicks, std::vector<KeyPress> keys = {}) {
  InputTrack t;
  t.samples = std::move(samples);
  t.cursor_names = std::move(names);
  t.clicks = std::move(clicks);
  t.key_presses = std::move(keys);
  t.clicks_in_time_order = true;
  return t;
}

// A 1000 ms session, then one from 1000 on: the first's events of its pause are dropped, the
// second's from before its start count at its start, and the cursor names are the union's.
TEST(InputSessions, SessionsPlayOneAfterAnother) {
  std::vector<SessionInput> sessions;
  sessions.push_back({session_track({{1, 1, 0, -50}, {2, 2, 0, 400}, {3, 3, 1, 1300}}, {"arrow", "iBeam"},
                                    {press(500, 2, 2), press(1200, 3, 3)}, {key_press(600), key_press(1100)}),
                      0, 1000});
  sessions.push_back({session_track({{4, 4, 0, -200}, {5, 5, 1, 300}}, {"iBeam", "pointer"}, {press(-10, 4, 4)},
                                    {key_press(350)}),
                      1000, 800});
  const InputTrack joined = join_sessions(std::move(sessions));

  // The second session's sample at 300 lands at 1000 + 300 = 1300. Its cursor 0, "iBeam", becomes
  // index 1 and "pointer" becomes 2, because "arrow" and "iBeam" are already listed.
  const std::vector<CursorSample> samples = {{1, 1, 0, 0}, {2, 2, 0, 400}, {4, 4, 1, 1000}, {5, 5, 2, 1300}};
  EXPECT_EQ(joined.samples, samples);
  EXPECT_EQ(joined.cursor_names, (std::vector<std::string>{"arrow", "iBeam", "pointer"}));
  const std::vector<InputClick> clicks = {press(500, 2, 2), press(1000, 4, 4)};
  EXPECT_EQ(joined.clicks, clicks);
  EXPECT_TRUE(joined.clicks_in_time_order);
  ASSERT_EQ(joined.key_presses.size(), 2u);
  EXPECT_EQ(joined.key_presses[0].time_ms, 600);
  EXPECT_EQ(joined.key_presses[1].time_ms, 1350);
}

TEST(InputSessions, ASessionOfUnknownLengthKeepsEveryEvent) {
  std::vector<SessionInput> sessions;
  // Without a length there is no end to cut at, so even the sample at 5000 stays.
  sessions.push_back({session_track({{1, 1, 0, 100}, {2, 2, 0, 5000}}, {"arrow"}, {press(4000)}), 0, std::nullopt});
  const InputTrack joined = join_sessions(std::move(sessions));
  EXPECT_EQ(joined.samples.size(), 2u);
  EXPECT_EQ(joined.clicks.size(), 1u);
}

}  // namespace
}  // namespace vl_engine
