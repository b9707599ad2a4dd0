#pragma once
// Small video files made by ffmpeg's lavfi sources for the import tests.

#include <filesystem>
#include <string>
#include <vector>

#include "vl_platform/child_process.h"

namespace vl_capture::testing {

struct LavfiVideo {
  std::string size = "320x180";
  double seconds = 2;
  int rate = 30;
  std::vector<std::string> codec = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
  bool sound = true;
  int rotate = 0;  // a display rotation written by a stream copy, as phones store it
  // The lavfi pattern; testsrc2 rounds an odd size down to even, testsrc keeps it.
  std::string source = "testsrc2";
};

// Writes `path`; false when ffmpeg failed.
inline bool make_video(const std::filesystem::path& path, const LavfiVideo& v = {}) {
  const std::filesystem::path made = v.rotate ? path.parent_path() / ("unrotated-" + path.filename().string()) : path;
  std::vector<std::string> args = {"-y", "-v", "error", "-f", "lavfi", "-i",
                                   v.source + "=size=" + v.size + ":rate=" + std::to_string(v.rate) + ":duration=" + std::to_string(v.seconds)};
  if (v.sound) {
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(v.seconds)});
  }
  args.insert(args.end(), v.codec.begin(), v.codec.end());
  if (v.sound) args.insert(args.end(), {"-c:a", "aac", "-b:a", "96k"});
  args.push_back(made.string());
  auto done = vl_platform::run_to_completion({"ffmpeg", args});
  if (!done || done->exit_code != 0) return false;
  if (!v.rotate) return true;
  auto rotated = vl_platform::run_to_completion(
      {"ffmpeg",
       {"-y", "-v", "error", "-i", made.string(), "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string(v.rotate),
        path.string()}});
  std::filesystem::remove(made);
  return rotated && rotated->exit_code == 0;
}

}  // namespace vl_capture::testing
