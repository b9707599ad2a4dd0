/*
 * Checks how a clip looks at a moment of its entrance or exit, and how items keep their shape when
 * the frame's aspect ratio changes. The first part reads the look straight from a clip, its start
 * and the current time; the second changes a scene in place and reads the stored tracks back.
 */
#include "vl_engine/tracks/clip_animation.h"

#include <gtest/gtest.h>

namespace vl_engine::tracks {
namespace {

vl_project::Clip clip(double length, std::optional<vl_project::ClipAnim> in, std::optional<vl_project::ClipAnim> out = {}) {
  vl_project::Clip c;
  c.source_end_ms = length;
  c.anim_in = std::move(in);
  c.anim_out = std::move(out);
  return c;
}

vl_project::ClipAnim anim(std::string kind, double ms = 450) { return {std::move(kind), ms}; }

TEST(ClipLook, EntranceAndExit) {
  struct Case {
    const char* what;
    vl_project::Clip clip;
    double local;
    ClipLook want;
  };
  // The wanted values are mode, words progress, opacity, blur, x and y offset, and scale. Halfway
  // through, at 225 of 450 ms, the eased progress is 1 - 0.5^3 = 0.875, leaving 0.125 for blur or
  // movement: the slide-up exit is off by 0.3 * 0.125 = 0.0375. Exits end with the clip, so 775 is
  // their midpoint. Words reveal evenly instead: 90 / 450 = 0.2.
  const Case cases[] = {
      {"fade in at 225", clip(1000, anim("fade")), 225, {0, 0, 0.875f, 0, 0, 0, 1}},
      {"fade in done", clip(1000, anim("fade")), 450, {}},
      {"before the clip", clip(1000, anim("fade")), -1, {2, 0, 1, 0, 0, 0, 1}},
      {"at its end", clip(1000, anim("fade")), 1000, {2, 0, 1, 0, 0, 0, 1}},
      {"entrance over half a short clip", clip(600, anim("fade")), 150, {0, 0, 0.875f, 0, 0, 0, 1}},
      {"zero duration runs 1 ms", clip(1000, anim("fade", 0)), 0.5, {0, 0, 0.875f, 0, 0, 0, 1}},
      {"words reveal", clip(1000, anim("words")), 90, {1, 0.2f, 1, 0, 0, 0, 1}},
      {"slide-up exit", clip(1000, {}, anim("slide-up")), 775, {0, 0, 1, 0, 0, -0.0375f, 1}},
      {"zoom exit", clip(1000, {}, anim("zoom")), 775, {0, 0, 0.875f, 0, 0, 0, 0.99f}},
      {"rise in", clip(1000, anim("rise")), 225, {0, 0, 0.875f, 0, 0, 0.005f, 1}},
      {"blur exit", clip(1000, {}, anim("blur")), 775, {0, 0, 0.875f, 0.125f, 0, 0, 1}},
      {"words exit fades", clip(1000, {}, anim("words")), 775, {0, 0, 0.875f, 0.125f, 0, 0, 1}},
      {"unknown kinds", clip(1000, anim("none"), anim("Fade")), 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clip is placed at 5000 so that the look has to come from the time since its start, not
    // from the timeline time.
    const ClipLook got = clip_look_at(c.clip, 5000, 5000 + c.local);
    EXPECT_EQ(got.mode, c.want.mode);
    // A hidden clip is not drawn, so its other values are left unchecked.
    if (got.mode == kLookHidden) continue;
    EXPECT_FLOAT_EQ(got.words_progress, c.want.words_progress);
    EXPECT_FLOAT_EQ(got.opacity, c.want.opacity);
    EXPECT_FLOAT_EQ(got.blur, c.want.blur);
    EXPECT_FLOAT_EQ(got.offset_x, c.want.offset_x);
    EXPECT_FLOAT_EQ(got.offset_y, c.want.offset_y);
    EXPECT_FLOAT_EQ(got.scale, c.want.scale);
  }
}

TEST(ClipLook, ClipsShorterThanTwoMsStillGetALook) {
  // Half of such a clip is under the 1 ms minimum for an animation: for 1.5 ms it is 0.75. The two
  // limits contradict each other, and the opacity must still stay between 0 and 1.
  for (double length : {1.5, 0.5, 0.001}) {
    SCOPED_TRACE(length);
    const auto c = clip(length, anim("fade"), anim("fade"));
    for (double local : {0.0, length / 4, length / 2, length * 0.99}) {
      const ClipLook look = clip_look_at(c, 0, local);
      EXPECT_EQ(look.mode, kLookShown);
      EXPECT_GE(look.opacity, 0);
      EXPECT_LE(look.opacity, 1);
    }
  }
}

TEST(ClipLook, SlidesMoveWithoutFading) {
  for (const char* kind : {"slide-down", "slide-left", "slide-right"}) {
    SCOPED_TRACE(kind);
    ClipLook look;
    apply_clip_animation(look, kind, 0.5, true);
    EXPECT_EQ(look.opacity, 1);
    // A slide moves along one axis, so the sum is that axis's distance: 0.3 * 0.5 = 0.15. The
    // direction is not checked here.
    EXPECT_FLOAT_EQ(std::abs(look.offset_x) + std::abs(look.offset_y), 0.15f);
  }
}

vl_project::Scene scene_with_items() {
  vl_project::Clip title;
  title.id = "title";
  title.text = vl_project::TextStyle{};
  // Off centre on purpose: a point at x 0.5 would not move in a refit.
  title.text->position01 = {0.9, 0.3};
  vl_project::Clip image;
  image.id = "image";
  image.rect01 = vl_project::Rect{0.25, 0.5, 0.5, 0.4};
  vl_project::Track t;
  t.id = "t";
  t.kind = vl_project::ItemTrackKind::Text;
  t.clips = {title, image};
  vl_project::Scene scene;
  vl_project::tracks::write_tracks(scene, {t});
  return scene;
}

TEST(AspectRefit, PortraitToLandscapeAndBack) {
  vl_project::Scene scene = scene_with_items();
  // Widths scale by old aspect over new, 0.5625 / (16 / 9) = 0.31640625, and x does so around the
  // centre: 0.5 + 0.4 * 0.31640625 = 0.6265625. Vertical values stay. 16.0 matters, as 16 / 9 in
  // integers is 1.
  refit_items_to_aspect(scene, 0.5625, 0.5625, 16.0 / 9);
  auto clips = vl_project::tracks::read_tracks(scene)[0].clips;
  EXPECT_DOUBLE_EQ(clips[0].text->position01.x, 0.6265625);
  EXPECT_DOUBLE_EQ(clips[0].text->position01.y, 0.3);
  EXPECT_DOUBLE_EQ(clips[0].text->size_ratio, 0.06);
  EXPECT_DOUBLE_EQ(clips[1].rect01->width, 0.5 * 0.31640625);
  EXPECT_DOUBLE_EQ(clips[1].rect01->height, 0.4);

  refit_items_to_aspect(scene, 0.5625, 16.0 / 9, 0.5625);
  clips = vl_project::tracks::read_tracks(scene)[0].clips;
  // Scaling there and back rounds twice, hence the tolerance.
  EXPECT_NEAR(clips[0].text->position01.x, 0.9, 1e-12);
  EXPECT_NEAR(clips[1].rect01->width, 0.5, 1e-12);
}

TEST(AspectRefit, NothingToDo) {
  const vl_project::Scene original = scene_with_items();
  // Equal aspects need no change, and a zero or negative number in any place must leave the scene
  // as it was, since dividing by it would spoil the stored positions.
  for (auto [a, b, c] : {std::tuple{0.5625, 1.0, 1.0}, {0.0, 1.0, 2.0}, {0.5625, -1.0, 2.0}, {0.5625, 1.0, 0.0}}) {
    vl_project::Scene scene = original;
    refit_items_to_aspect(scene, a, b, c);
    EXPECT_EQ(scene, original);
  }
  // A stored list that does not read is kept, not replaced.
  vl_project::Scene broken;
  broken.extra.insert("vlTracks", vl_json::Value(std::string("not a list")));
  const vl_project::Scene before = broken;
  refit_items_to_aspect(broken, 0.5625, 0.5625, 16.0 / 9);
  EXPECT_EQ(broken, before);
}

}  // namespace
}  // namespace vl_engine::tracks
