// A recorded video cut at a moment: the segment holding it keeps its pictures before it, the
// later ones go, and every reader reads the rest to its end without an error.
#include "vl_media/segment_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "vl_media/segment_playlist.h"
#include "vl_platform/child_process.h"

namespace vl_media {
namespace {

namespace fs = std::filesystem;

// Seven seconds at 30 fps in 2 s segments, numbered and timed as the screen recorder writes them
// (pictures with their own times in ms, each lasting to the next, none reordered).
fs::path recorded_video(const std::string& name) {
  const fs::path dir = testing::scratch_dir(name);
  vl_platform::Command c{"ffmpeg",
                         {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=30:duration=7", "-fps_mode",
                          "passthrough", "-enc_time_base:v", "1:1000", "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-g",
                          "120", "-force_key_frames", "expr:gte(t,n_forced*2)", "-pix_fmt", "yuv420p", "-bsf:v",
                          "setts=duration=if(eq(NEXT_PTS\\,NOPTS)\\,DURATION\\,NEXT_PTS-PTS)", "-f", "hls", "-hls_time",
                          "2", "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4", "-hls_flags",
                          "independent_segments+temp_file", "-hls_list_size", "0", "-start_number", "1",
                          "-hls_fmp4_init_filename", "v-0000.mp4", "-hls_segment_filename", "v-%04d.m4s", "v.m3u8"}};
  c.working_dir = dir.string();
  auto ran = vl_platform::run_to_completion(std::move(c));
  EXPECT_TRUE(ran && ran->exit_code == 0);
  return dir / "v.m3u8";
}

// The pictures' times, as ffprobe reads the whole video, and what it reports as errors.
struct Read {
  std::string errors;
  std::vector<double> times;
  double duration_s = 0;
};

Read read_whole(const fs::path& playlist) {
  auto ran = vl_platform::run_to_completion(vl_platform::Command{
      "ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts_time:format=duration", "-of",
                  "default=nw=1", playlist.string()}});
  Read r;
  if (!ran) {
    r.errors = "ffprobe did not run";
    return r;
  }
  r.errors = ran->stderr_bytes;
  std::istringstream lines(ran->stdout_bytes);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("pts_time=", 0) == 0) r.times.push_back(std::atof(line.c_str() + 9));
    if (line.rfind("duration=", 0) == 0) r.duration_s = std::atof(line.c_str() + 9);
  }
  return r;
}

TEST(SegmentCut, TheVideoEndsAtTheMomentWithItsSegmentsBeforeIt) {
  const struct {
    const char* name;
    double at_s;
    std::size_t segments;
  } cases[] = {
      {"within the third segment", 4.5, 3},
      {"just after a segment's start", 4.01, 3},
      {"within the first segment", 0.5, 1},
      {"past the end", 60, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path playlist = recorded_video("segment-cut");
    const Read before = read_whole(playlist);
    ASSERT_EQ(before.errors, "");
    auto cut = cut_video_at(playlist, c.at_s);
    ASSERT_TRUE(cut) << cut.error().text();
    const Read after = read_whole(playlist);
    EXPECT_EQ(after.errors, "");
    // The pictures before the moment, every one of them, and no other.
    std::vector<double> kept;
    for (double t : before.times)
      if (t - before.times.front() < c.at_s) kept.push_back(t);
    EXPECT_EQ(after.times, kept);
    EXPECT_NEAR(after.duration_s, *cut / 1000.0, 0.001);
    // Its last picture lasts to the moment, not to the next one it was cut from.
    EXPECT_NEAR(*cut / 1000.0, std::min(c.at_s, before.duration_s), 0.002);
    EXPECT_TRUE(playlist_finished(playlist));
    char later[32];
    std::snprintf(later, sizeof later, "v-%04zu.m4s", c.segments + 1);
    EXPECT_FALSE(fs::exists(playlist.parent_path() / later));
  }
}

}  // namespace
}  // namespace vl_media
