/*
 * Checks how ids are drawn from random bytes and which defaults new clips, layouts, masks, zooms
 * and scenes start with. Id tests replace the random source, either by passing a scripted one to
 * new_id_from or by installing a ScopedRandomDraw that new_id and the item constructors then use.
 * Item tests compare printed JSON, after overwriting the generated id wherever it would show up in
 * the text.
 */
#include "vl_project/ids.h"
#include "vl_project/new_items.h"

#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace vl_project {
namespace {

// Hands out the scripted draws in order and counts them.
struct ScriptedDraws {
  std::deque<std::array<std::uint8_t, 16>> draws;
  int taken = 0;
  RandomDraw source() {
    // The returned function holds a pointer to this object, so the script has to outlive it and
    // must not be moved while it is in use.
    return [this](std::array<std::uint8_t, 16>& bytes) {
      ASSERT_FALSE(draws.empty());
      bytes = draws.front();
      draws.pop_front();
      ++taken;
    };
  }
};

// Only 62 characters exist for the 64 values of six bits. Folding 62 and 63 back into the range
// would make two characters more frequent than the rest, so those values are thrown away and
// another byte is taken.
TEST(NewId, UsesTheLowSixBitsAndSkips62And63) {
  ScriptedDraws script;
  // 62, 63 and their high-bit forms are skipped; 0x40 | 1 is 1; 61 is 'z'.
  script.draws.push_back({62, 63, 126, 255, 0x41, 61, 10, 36, 62, 63, 62, 63, 62, 63, 62, 63});
  // The first draw gives 1, 61, 10 and 36, which are '1', 'z', 'A' and 'a'. The values 0 to 5 add
  // "012345", which completes ten characters, and the remaining bytes of this draw go unused.
  script.draws.push_back({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  EXPECT_EQ(new_id_from(script.source()), "1zAa012345");
  EXPECT_EQ(script.taken, 2);  // four usable values in the first draw, six from the second
}

TEST(NewId, SystemIdsAreTenCharactersOfTheAlphabet) {
  for (int i = 0; i < 200; ++i) {
    const std::string id = new_id();
    ASSERT_EQ(id.size(), kIdLength);
    EXPECT_EQ(id.find_first_not_of(kIdAlphabet), std::string::npos) << id;
  }
  // Two ids could be equal by chance, but with 62^10 possible values this will not be seen in
  // practice.
  EXPECT_NE(new_id(), new_id());
}

TEST(NewId, ScopedSourceReplacesTheSystemOneOnThisThread) {
  {
    // The inner block limits the replacement's lifetime: once it closes, new_id draws from the
    // system again, as the check after the block shows.
    ScopedRandomDraw zeros([](std::array<std::uint8_t, 16>& b) { b.fill(0); });
    EXPECT_EQ(new_id(), "0000000000");
    EXPECT_EQ(new_scene("a", 0).id, "0000000000");
  }
  EXPECT_NE(new_id(), "0000000000");
}

// Takes its argument by value, so turning whole floats into integers leaves the caller's tree
// alone.
std::string printed(vl_json::Value v) {
  vl_json::integral_floats_to_ints(v);
  return vl_json::print_compact(v);
}

TEST(NewItems, TitleAndMediaClipsTakeTheirDefaultsAndLengthRules) {
  struct Case {
    double asked;
    double title_length;
  };
  // 50 is raised to the 200 ms minimum and 3000 is kept. NaN compares false with every number, so
  // a careless minimum could let it through; it has to end at 200 as well.
  for (const Case c : {Case{50, 200}, Case{3000, 3000}, Case{std::nan(""), 200}}) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(tracks::new_title_clip(10, c.asked, "Hi").source_end_ms, c.title_length);
  }
  const Clip title = tracks::new_title_clip(10, 1000, "Hi");
  EXPECT_EQ(vl_json::print_compact(vl_json::to_value(*title.text)),
            R"({"content":"Hi","font":"sans-serif","sizeRatio":0.06,"color":"#ffffff","accentColor":"#8ea2ff",)"
            R"("subtitleColor":"#a1a1aa","align":"left","position01":{"x":0.06,"y":0.8},"shadow":false})");
  EXPECT_EQ(title.anim_in, (ClipAnim{"words", 450}));
  EXPECT_EQ(title.anim_out, (ClipAnim{"blur", 450}));

  MediaItem video;
  video.id = "m_1";
  video.kind = MediaKind::Video;
  video.duration_ms = 1500;
  MediaItem image = video;
  image.kind = MediaKind::Image;
  // A video clip cannot run past its media: 4000 is cut to 1500. The lower limit of 200 holds for
  // the next clip, and the image ignores the duration it copied from the video, since a still
  // picture has no end.
  EXPECT_EQ(tracks::new_media_clip(video, 0, 4000).source_end_ms, 1500);
  EXPECT_EQ(tracks::new_media_clip(video, 0, 100).source_end_ms, 200);
  EXPECT_EQ(tracks::new_media_clip(image, 0, 4000).source_end_ms, 4000);
  const Clip media = tracks::new_media_clip(image, 5, 4000);
  vl_json::Value written = vl_json::to_value(media);
  // Replaces the generated id in place, so it keeps its position at the front and the text can be
  // compared whole.
  written.as_object().insert("id", vl_json::Value("x"));
  EXPECT_EQ(printed(written),
            R"({"id":"x","media":"m_1","outputStartMs":5,"sourceStartMs":0,"sourceEndMs":4000,"speed":1,"volume":0,)"
            R"("placement":"center","animIn":{"kind":"fade","durationMs":450},)"
            R"("animOut":{"kind":"fade","durationMs":450},"cornerRatio":0.03,"shadow":0.5})");
}

TEST(NewItems, LayoutsMasksZoomsAndScenes) {
  Layout layout = new_camera_layout("camera-overlay", 0, 1000);
  layout.id = "l";
  // Printed without the conversion in printed(), which is why the times read 0.0 and 1000.0.
  EXPECT_EQ(vl_json::print_compact(vl_json::to_value(layout)),
            R"({"id":"l","sourceStartMs":0.0,"sourceEndMs":1000.0,"version":2,"type":"camera-overlay",)"
            R"("isDisabled":false,"cameraOverlay":{"overlayCameraPosition01":{"x":1,"y":1}},"splitScreen":{},)"
            R"("fullscreenCamera":{},"screenOnly":{},"cutoutCamera":{"cutoutCameraPositionX01":1}})");
  const Mask mask = new_mask("highlight", 1, 2, {Rect{0, 0, 1, 1}});
  EXPECT_EQ(mask.blur, 32);
  EXPECT_EQ(mask.highlight_mask_opacity, 0.5);
  EXPECT_EQ(mask.bounds.size(), 1u);
  const Zoom follow = new_follow_click_zoom(1000.7, 2500.2, 2);
  EXPECT_EQ(follow.source_start_ms, 1000);
  EXPECT_EQ(follow.source_end_ms, 2500);
  // Times are rounded down, not toward zero: -0.5 becomes -1, where a plain cast to an integer
  // would give 0.
  EXPECT_EQ(new_follow_click_zoom(-0.5, 0, 2).source_start_ms, -1);
  EXPECT_EQ(follow.type, "follow-click-groups");
  const Zoom manual = new_manual_zoom(1000.7, 2500.2, 3, Point{0.2, 0.3});
  EXPECT_EQ(manual.type, "manual");
  EXPECT_EQ(manual.manual_target_point, (Point{0.2, 0.3}));
  EXPECT_EQ(manual.source_end_ms, 2500);
  const Scene a = new_scene("Default", 0);
  const Scene b = new_scene("Default", 0);
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.type, "recording");
}

}  // namespace
}  // namespace vl_project
