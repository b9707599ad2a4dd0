/*
 * Checks how clicks and key presses are turned into zoom windows over a recording, and when
 * neighbouring windows are joined. Most tests go through windows(), which keeps just the start and
 * end of each zoom, because the ids differ from one zoom to the next.
 */
#include "vl_engine/auto_zoom.h"

#include "input_fixture.h"

#include <gtest/gtest.h>

namespace vl_engine {
namespace {

using testing::press;
using testing::release;

std::vector<ZoomWindow> windows(const InputTrack& track, double duration = 60000, bool typing = true) {
  std::vector<ZoomWindow> out;
  for (const vl_project::Zoom& z : auto_zooms(track, duration, 2, typing)) {
    out.emplace_back(z.source_start_ms, z.source_end_ms);
  }
  return out;
}

InputTrack presses(std::vector<double> times) {
  InputTrack t;
  for (double at : times) t.clicks.push_back(press(at));
  return t;
}

TEST(AutoZooms, WindowsOfSingleEvents) {
  struct Case { double press; double duration; std::vector<ZoomWindow> want; };
  // A window runs from 300 ms before the press to 2500 ms after it, starts no earlier than 1 and
  // ends at least 800 ms before the recording does: 8999 would reach 11499 but stops at 9200. A
  // press in the last 1000 ms, such as 9000 of 10000, gives nothing, and fractions are cut off. At
  // -2499 the end falls on 1, which leaves no length.
  const Case cases[] = {
      {100, 60000, {{1, 2600}}},        {0, 60000, {{1, 2500}}},        {-100, 60000, {{1, 2400}}},
      {-2498, 60000, {{1, 2}}},         {-2499, 60000, {}},             {8999, 10000, {{8699, 9200}}},
      {9000, 10000, {}},                {1000.9, 60000, {{700, 3500}}}, {0, 801, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    EXPECT_EQ(windows(presses({c.press}), c.duration), c.want);
  }
}

TEST(AutoZooms, NearbyEventsShareAZoom) {
  // The windows are {700, 3500} and {6000, 8800}: a gap of exactly 2500 joins them, one of 2501
  // does not. Presses need not arrive in time order.
  EXPECT_EQ(windows(presses({1000, 6300})), (std::vector<ZoomWindow>{{700, 8800}}));
  EXPECT_EQ(windows(presses({1000, 6301})), (std::vector<ZoomWindow>{{700, 3500}, {6001, 8801}}));
  EXPECT_EQ(windows(presses({5000, 1000})), (std::vector<ZoomWindow>{{700, 7500}}));
}

TEST(AutoZooms, WhichEventsCount) {
  InputTrack t;
  t.clicks = {release(1000), {20000, 0, 0, true, true}};  // a right press counts, a release does not
  t.key_presses = {testing::key_press(40000)};
  EXPECT_EQ(windows(t), (std::vector<ZoomWindow>{{19700, 22500}, {39700, 42500}}));
  // Turning typing off drops the key press and leaves the clicks alone.
  EXPECT_EQ(windows(t, 60000, false), (std::vector<ZoomWindow>{{19700, 22500}}));
  EXPECT_TRUE(windows(InputTrack{}).empty());

  const auto zooms = auto_zooms(t, 60000, 2, true);
  ASSERT_EQ(zooms.size(), 2u);
  EXPECT_EQ(zooms[0].type, "follow-click-groups");
  EXPECT_EQ(zooms[0].zoom, 2);
  EXPECT_EQ(zooms[0].id.size(), 10u);
  EXPECT_NE(zooms[0].id, zooms[1].id);
}

TEST(AutoZooms, MergeKeepsTheLaterEnd) {
  // {1000, 2000} lies inside the first window and must not shorten it. 7100 is 2100 after the kept
  // end of 5000 and joins; 10501 is 2501 after 8000 and starts a new window.
  EXPECT_EQ(merge_zoom_windows({{0, 5000}, {1000, 2000}, {4500, 4600}, {7100, 8000}, {10501, 11000}}, 2500),
            (std::vector<ZoomWindow>{{0, 8000}, {10501, 11000}}));
}

}  // namespace
}  // namespace vl_engine
