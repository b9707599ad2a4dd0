#include "vl_session/video_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "package_fixture.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_core/testing/proc_files.h"
#include "vl_platform/child_process.h"
#include "vl_render/compositor.h"

namespace vl_session::source {
namespace {

VideoSource camera_source() {
  auto s = VideoSource::create(testing::gpu(), testing::media().camera, "camera");
  EXPECT_TRUE(s);
  return std::move(*s);
}

// Processes whose parent is this one, ended or not, until they are reaped.
std::size_t child_processes() {
  std::size_t count = 0;
  for (const pid_t pid : vl::testing::proc_ids("/proc"))
    if (const auto stat = vl::testing::read_proc_stat(std::filesystem::path("/proc") / std::to_string(pid));
        stat && stat->parent() == ::getpid())
      ++count;
  return count;
}

bool shows(VideoSource& s, double t) {
  auto r = s.frame_at(testing::gpu(), t);
  EXPECT_TRUE(r) << r.error().text();
  return r && *r;
}

// A source whose pictures are made from its planes only where read draws as one whose
// decoder converts every picture: over a picture in place, filled from the planes with its
// edges made, and through an upload (a width whose rows the driver pads), with a blur over it
// that samples the picture whole.
TEST(VideoSource, PicturesMadeWhereReadDrawAsWholePictures) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(VL_TEST_TMP) / "made-where-read";
  fs::create_directories(dir);
  for (const std::uint32_t width : {160u, 164u}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const fs::path clip = dir / ("clip" + std::to_string(width) + ".mp4");
    auto made = vl_platform::run_to_completion(vl_platform::Command{
        "ffmpeg", vl::testing::quiet_ffmpeg_args({"-f", "lavfi", "-i",
                                                  "testsrc2=size=" + std::to_string(width) + "x120:rate=30:duration=1",
                                                  "-c:v", "libx264", "-pix_fmt", "yuv420p", clip.string()})});
    ASSERT_TRUE(made && made->exit_code == 0);
    std::vector<std::uint8_t> drawn[2];
    for (const bool where_read : {false, true}) {
      auto s = VideoSource::create(testing::gpu(), clip, "screen");
      ASSERT_TRUE(s);
      s->made_where_read = where_read;
      s->fps = 30;
      auto shown = s->frame_at(testing::gpu(), 500);
      ASSERT_TRUE(shown && *shown);
      EXPECT_EQ(bool(s->frame->planes), where_read && s->picture_memory);
      EXPECT_EQ(s->texture_in_place, s->picture_memory && width == 160);
      auto c = vl_render::Compositor::create(testing::gpu());
      ASSERT_TRUE(c);
      vl_render::Frame f;
      f.width = 320;
      f.height = 240;
      f.background.kind = vl_render::FrameBackground::Solid{{0.2f, 0.3f, 0.4f, 1}};
      vl_render::Layer::Camera picture;
      picture.texture = s->texture;
      picture.uv = {0.05, 0, 0.9, 1};
      picture.dst = {10.5, 8.25, 290.3, 220.6};
      picture.radius = 8;
      f.layers.push_back(vl_render::Layer{picture});
      for (const bool blurred : {false, true}) {
        if (blurred) {
          f.layers.push_back(vl_render::Layer{vl_render::Layer::Mask{
              6, vl_render::Layer::Mask::Blur{s->texture, {0.2, 0.2, 0.4, 0.4}, {0, 0, 1, 1}, {70, 50, 116, 88}, 8,
                                              {0.2f, 0.3f, 0.8f, 1}, 0.25f}}});
        }
        ASSERT_TRUE(c->render(f));
        auto pixels = c->read_pixels();
        ASSERT_TRUE(pixels);
        drawn[where_read].insert(drawn[where_read].end(), pixels->begin(), pixels->end());
      }
    }
    EXPECT_TRUE(drawn[0] == drawn[1]);
  }
}

TEST(VideoSource, ReadsForwardWithinAFrameAndRestartsOnJumps) {
  VideoSource s = camera_source();
  s.fps = 30;  // half a frame is 16.7 ms
  EXPECT_EQ(s.texture.width(), 2u);  // the placeholder until a frame comes
  EXPECT_FALSE(s.decoder);
  ASSERT_TRUE(shows(s, 1000));
  const vl_render::GpuTexture first_texture = s.texture;
  EXPECT_EQ(first_texture.width(), 160u);
  const double g = s.frame->time_ms;
  EXPECT_LT(std::abs(g - 1000), 1000.0 / 30);

  EXPECT_FALSE(shows(s, g + 10));  // within half a frame: the texture already shows it
  ASSERT_TRUE(shows(s, g + 20));
  const double g2 = s.frame->time_ms;
  EXPECT_NEAR(g2, g + 1000.0 / 30, 1e-6);
  // The picture shown before is kept for the frames that may still sample it: its texture
  // waits to take a turn for uploads, or (on the software rasteriser) the frame is held, so the
  // decoder does not write into the picture its texture lies over.
  if (s.picture_memory) {
    ASSERT_EQ(s.shown.size(), 2u);
    EXPECT_EQ(s.shown.front().texture, first_texture);
    EXPECT_EQ(s.shown.front().frame.time_ms, g);
  } else {
    EXPECT_EQ(s.earlier.back(), first_texture);
  }
  EXPECT_NE(s.texture, first_texture);
  const auto reads = s.decoder->frames_read();
  EXPECT_FALSE(shows(s, g2 - 10));  // half a frame back is still this frame
  ASSERT_TRUE(shows(s, g2 - 20));   // further back restarts
  EXPECT_LT(s.decoder->frames_read(), reads);

  ASSERT_TRUE(shows(s, 500));
  const double g3 = s.frame->time_ms;
  ASSERT_TRUE(shows(s, g3 + 2999));  // read forward through the frames in between
  EXPECT_GT(s.decoder->frames_read(), 80u);
  ASSERT_TRUE(shows(s, 200));
  ASSERT_TRUE(shows(s, s.frame->time_ms + 3001));
  EXPECT_LE(s.decoder->frames_read(), 2u);  // a jump of more than 3 s forward restarts

  s.fps = 15;  // a slice played at twice the speed
  ASSERT_TRUE(shows(s, s.frame->time_ms + 100));
  EXPECT_NEAR(s.decoder->fps(), 15, 1e-9);

  // advance takes the next frame without touching the texture; frame_at then uploads it, once.
  const vl_render::GpuTexture shown = s.texture;
  const double next = s.frame->time_ms + 1000.0 / 15;
  ASSERT_TRUE(s.advance(next));
  EXPECT_NEAR(s.frame->time_ms, next, 1e-6);
  EXPECT_EQ(s.texture, shown);
  ASSERT_TRUE(shows(s, next));
  EXPECT_NE(s.texture, shown);
  EXPECT_FALSE(shows(s, next));

  // Past the end the texture keeps the last picture.
  const vl_render::GpuTexture last = s.texture;
  EXPECT_FALSE(shows(s, 60000));
  EXPECT_EQ(s.texture, last);

  VideoSource missing = camera_source();
  missing.path = "/nonexistent.mp4";
  EXPECT_FALSE(missing.frame_at(testing::gpu(), 0));
  EXPECT_FALSE(missing.decoder);
}

// Each jump back drops the running decoder without waiting for its ffmpeg to end; at most one
// is ending at a time, and none outlives the source.
TEST(VideoSource, DecodersDroppedOnJumpsEndWithTheSourceAtTheLatest) {
  const std::size_t before = child_processes();
  {
    VideoSource s = camera_source();
    s.fps = 30;
    for (double t : {1500.0, 1000.0, 500.0, 100.0}) {
      ASSERT_TRUE(shows(s, t));
      EXPECT_LE(child_processes(), before + 2) << t;  // the running one, and one ending
    }
  }
  EXPECT_EQ(child_processes(), before);
}

// A playlist cut halfway through its list (no end tag) gives its listed pictures and then holds
// the last, named as breaking off where its list ends, of the length its segments on disk give,
// however the time past the cut is reached: played on to, or jumped to.
TEST(VideoSource, ACutPlaylistBreaksOffWhereItsListEnds) {
  const std::filesystem::path package = testing::make_package("source-cut-playlist", false);
  testing::use_recorder_segments(package);
  const std::filesystem::path playlist = package / "recording" / "screen.m3u8";
  std::string text;
  {
    std::ifstream in(playlist);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  std::filesystem::resize_file(playlist, text.find("#EXTINF:1.000000,\nscreen-0002"));
  for (const bool jump : {false, true}) {
    SCOPED_TRACE(jump ? "jumped to" : "played on to");
    auto s = VideoSource::create(testing::gpu(), playlist, "screen");
    ASSERT_TRUE(s);
    s->fps = 30;
    if (!jump) {
      for (double t = 0; t < 2000; t += 100) {
        ASSERT_TRUE(s->advance(t)) << t;
        EXPECT_FALSE(s->short_file) << t;
      }
    }
    ASSERT_TRUE(s->advance(3000));
    ASSERT_TRUE(s->short_file);
    EXPECT_EQ(short_file_text(*s->short_file), "the screen video screen.m3u8 breaks off at 00:02 of its 00:04");
  }
}

// A paused recording: one file per session, each from the time its session begins.
TEST(VideoSource, LaterFilesAndSeeksBackAfterTheEnd) {
  VideoSource s = camera_source();
  s.fps = 30;
  EXPECT_FALSE(shows(s, 60000));  // a first seek past the end: nothing came
  ASSERT_TRUE(shows(s, 1000));    // an earlier time starts again instead of reading on
  EXPECT_LT(std::abs(s.frame->time_ms - 1000), 1000.0 / 30);

  s.later_files = {{testing::media().hls_dir / "screen.m3u8", 3000}};
  ASSERT_TRUE(shows(s, 3500));  // the later file at its own media time 500
  EXPECT_EQ(s.decoder->path(), testing::media().hls_dir / "screen.m3u8");
  EXPECT_LT(std::abs(s.frame->time_ms - 500), 1000.0 / 30);
  ASSERT_TRUE(shows(s, 2000));  // back in the first file
  EXPECT_EQ(s.decoder->path(), testing::media().camera);
}

}  // namespace
}  // namespace vl_session::source
