#pragma once
// Videos whose sound is five 0.1 s beeps of 1 kHz, one at the start of each second of 5 s of
// sound, over 6 s of picture, with the sound's stream starting where the test puts it; and
// where the beeps of a decoded track begin.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vl_platform/child_process.h"

namespace vl_capture::testing {

inline constexpr std::uint32_t kBeepRate = 48000;

struct BeepVideo {
  std::vector<std::string> picture_options = {};  // before the picture's input ("-itsoffset", "0.5")
  std::vector<std::string> sound_options = {};    // before the sound's input
  std::vector<std::string> codec = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
};

// Writes `path` (its extension picks the container); false, with the failure reported, when
// ffmpeg failed.
inline bool make_beep_video(const std::filesystem::path& path, const BeepVideo& v) {
  std::vector<std::string> args = {"-y", "-v", "error"};
  args.insert(args.end(), v.picture_options.begin(), v.picture_options.end());
  args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=6"});
  args.insert(args.end(), v.sound_options.begin(), v.sound_options.end());
  const std::string beeps = "aevalsrc=if(lt(mod(t\\,1)\\,0.1)\\,0.8*sin(2*PI*1000*t)\\,0):s=48000:d=5";
  args.insert(args.end(), {"-f", "lavfi", "-i", beeps, "-map", "0:v", "-map", "1:a"});
  args.insert(args.end(), v.codec.begin(), v.codec.end());
  args.insert(args.end(), {"-c:a", "aac", path.string()});
  auto done = vl_platform::run_to_completion({"ffmpeg", args});
  EXPECT_TRUE(done && done->exit_code == 0) << (done ? done->stderr_bytes : done.error().message());
  return done && done->exit_code == 0;
}

// Where each beep of a mono track at kBeepRate begins: the first millisecond of each loud
// stretch, in seconds from the track's first sample.
inline std::vector<double> beep_starts(const std::vector<float>& mono) {
  constexpr std::size_t kMs = kBeepRate / 1000;
  std::vector<double> starts;
  bool loud_before = false;
  for (std::size_t at = 0; at < mono.size(); at += kMs) {
    bool loud = false;
    for (std::size_t i = at; i < std::min(mono.size(), at + kMs); ++i) loud = loud || std::fabs(mono[i]) > 0.2f;
    if (loud && !loud_before) starts.push_back(double(at) / kBeepRate);
    loud_before = loud;
  }
  return starts;
}

// Each found beep within `within` s of the expected one.
inline void expect_beeps_at(const std::vector<double>& found, const std::vector<double>& expected, double within) {
  ASSERT_EQ(found.size(), expected.size()) << ::testing::PrintToString(found);
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], within) << "beep " << i;
}

// A file's first sound stream decoded as a player places it, mono at kBeepRate: from the file's
// start, silence up to its first sample.
inline std::vector<float> placed_sound(const std::filesystem::path& file) {
  auto done = vl_platform::run_to_completion(
      {"ffmpeg", {"-v", "error", "-i", file.string(), "-map", "0:a:0", "-af", "aresample=async=1:first_pts=0", "-f",
                  "f32le", "-ac", "1", "-ar", std::to_string(kBeepRate), "-"}});
  EXPECT_TRUE(done && done->exit_code == 0);
  std::vector<float> out;
  if (!done) return out;
  out.resize(done->stdout_bytes.size() / 4);
  if (!out.empty()) std::memcpy(out.data(), done->stdout_bytes.data(), out.size() * 4);
  return out;
}

}  // namespace vl_capture::testing
