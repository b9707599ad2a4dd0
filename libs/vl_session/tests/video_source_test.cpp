#include "vl_session/video_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "package_fixture.h"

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
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    const std::size_t name_end = line.rfind(')');  // the name may hold spaces and brackets
    if (name_end == std::string::npos) continue;
    std::istringstream rest(line.substr(name_end + 1));
    std::string state;
    long parent = 0;
    if (rest >> state >> parent && parent == ::getpid()) ++count;
  }
  return count;
}

bool shows(VideoSource& s, double t) {
  auto r = s.frame_at(testing::gpu(), t);
  EXPECT_TRUE(r) << r.error().text();
  return r && *r;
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
