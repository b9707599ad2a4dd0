// The motion measure beside ffmpeg alone: a 60 s 1280x720 video measured by measure_motion,
// against ffmpeg running the same sampling, scaling and grey conversion into the null muxer. The
// measure should add little but reading the pipe and comparing frames: goal, within 1.25x.
//
//   bench_motion [RUNS]   (5 runs of each side by default, interleaved; prints the medians and
//                          their ratio)

#include "vl_agent/motion_spans.h"
#include "vl_platform/child_process.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool run_ffmpeg(const std::vector<std::string>& args) {
  auto run = vl_platform::run_to_completion({"ffmpeg", args});
  if (!run || run->exit_code != 0) {
    std::fprintf(stderr, "ffmpeg failed: %s\n", run ? run->stderr_bytes.c_str() : run.error().message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-motion-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path video = dir / "screen.mp4";
  // A moving test picture throughout, so that every comparison has changes to find.
  if (!run_ffmpeg({"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc2=size=1280x720:rate=30:duration=60", "-c:v", "libx264", "-preset", "ultrafast",
                   "-pix_fmt", "yuv420p", video.string()}))
    return 1;

  std::vector<double> ours, alone;
  std::size_t spans = 0;
  for (int i = 0; i < runs; ++i) {
    // Each run its own name: a path measured once is answered from memory afterwards.
    const fs::path name = dir / ("screen-" + std::to_string(i) + ".mp4");
    fs::create_symlink(video, name);
    auto start = Clock::now();
    auto measured = vl_services::host::measure_motion(name, 1280, 720);
    ours.push_back(seconds_since(start));
    if (!measured) {
      std::fprintf(stderr, "measure_motion: %s\n", measured.error().c_str());
      return 1;
    }
    spans = measured->size();

    start = Clock::now();
    if (!run_ffmpeg({"-hide_banner", "-loglevel", "error", "-nostdin", "-i", name.string(), "-vf",
                     "fps=2,scale=640:360,format=gray", "-c:v", "rawvideo", "-f", "null", "-"}))
      return 1;
    alone.push_back(seconds_since(start));
  }
  fs::remove_all(dir);

  for (int i = 0; i < runs; ++i) std::printf("run %d: measure_motion %.3f s, ffmpeg alone %.3f s\n", i + 1, ours[i], alone[i]);
  const double a = median(ours), b = median(alone);
  std::printf("motion, 60 s 1280x720 (%zu spans): measure_motion %.3f s, ffmpeg alone %.3f s (medians of %d): "
              "%.2fx (goal <= 1.25x)\n",
              spans, a, b, runs, a / b);
  return 0;
}
