// The GIF export's memory and time, through vl-frame as a user runs it, for recordings of
// 1920x1080: 42 s at 50 fps and 1080p; 10 s and 5 minutes at the export window's GIF defaults
// (15 fps, 480p). For each, the most the export's processes (vl-frame and its ffmpegs) held
// together, and its time. Goal: under 1 GB for each; where a vl-frame of the earlier way is given
// (--baseline), its runs are interleaved with ours on the cases it finishes on this machine
// (the 10 s one; the others would take it some 17 GB and 7 GB), and the time is not more than
// 1.2x its own at the median.
//
//   bench_export_gif [--baseline VL_FRAME] [--runs N] [--only 10s|42s|5min] [--keep]
//   (5 runs a side unless told; --keep leaves the packages in the temporary folder)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "peak_memory.h"
#include "ratio_reporter.h"
#include "session_package.h"
#include "vl_platform/child_process.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  double seconds;
  double source_fps;  // of the recording
  double fps;         // of the GIF
  int height;
  bool baseline;      // the earlier way finishes it here
};
constexpr Case kCases[] = {
    {"10s", 10, 60, 15, 480, true},
    {"42s", 42, 60, 50, 1080, false},
    {"5min", 300, 30, 15, 480, false},
};

// A 1920x1080 screen recording of `seconds` at `fps` (a key frame a second) in one slice.
fs::path make_package(const Case& c) {
  const fs::path dir = fs::temp_directory_path() / ("vl-bench-gif-" + std::string(c.name)) / "p.vorelle";
  if (fs::exists(dir / "project.json")) return dir;
  const fs::path rec = dir / "recording";
  fs::create_directories(rec);
  const std::string seconds = std::to_string(int(c.seconds)), rate = std::to_string(int(c.source_fps));
  if (!vl_bench::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=" + rate + ":duration=" + seconds,
                         "-c:v", "libx264", "-preset", "ultrafast", "-g", rate, "-pix_fmt", "yuv420p", "-f", "hls",
                         "-hls_time", "2", "-hls_playlist_type", "vod", (rec / "screen.m3u8").string()}))
    return {};
  vl_bench::write_display_metadata(rec, c.seconds * 1000, "screen.m3u8");
  vl_project::Project p = vl_bench::recording_project();
  p.scenes.front().slices = {vl_bench::slice("a", 0, c.seconds * 1000)};
  p.config.styles.background.type = "gradient";
  vl_bench::write_project(dir, p);
  return dir;
}

struct Measured {
  double seconds = 0;
  double together_mib = 0;  // the most held at one reading
  double largest_mib = 0;   // the largest process's peak
  bool ok = false;
};

Measured export_once(const std::string& vl_frame, const fs::path& package, const Case& c) {
  const fs::path out = package.parent_path() / "out.gif";
  fs::remove(out);
  vl_export::testing::ChildrenPeakMemory peaks;
  const auto start = std::chrono::steady_clock::now();
  auto run = vl_platform::run_to_completion(
      {vl_frame,
       {"--export", package.string(), out.string(), "--gif", "--fps", std::to_string(int(c.fps)), "--height",
        std::to_string(c.height)}});
  Measured m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  peaks.stop();
  m.together_mib = double(peaks.together_kib()) / 1024;
  m.largest_mib = double(peaks.largest_kib()) / 1024;
  m.ok = run && run->exit_code == 0 && fs::exists(out);
  if (!m.ok) std::fprintf(stderr, "%s failed: %s\n", vl_frame.c_str(), run ? run->stderr_bytes.c_str() : "no run");
  return m;
}

double median_of(std::vector<double> v) { return vl_bench::RatioReporter::median(std::move(v)); }

void print_side(const char* side, const std::vector<Measured>& runs) {
  std::vector<double> t, together, largest;
  for (const Measured& m : runs) t.push_back(m.seconds), together.push_back(m.together_mib), largest.push_back(m.largest_mib);
  std::printf("  %-8s time median %.2f s (fastest %.2f); memory together median %.0f MiB (most %.0f), largest process %.0f MiB\n",
              side, median_of(t), *std::min_element(t.begin(), t.end()), median_of(together),
              *std::max_element(together.begin(), together.end()), *std::max_element(largest.begin(), largest.end()));
}

double load_average() {
  double one = 0;
  std::ifstream("/proc/loadavg") >> one;
  return one;
}

}  // namespace

int main(int argc, char** argv) {
  std::string baseline, only;
  int runs = 5;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc) baseline = argv[++i];
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    else if (std::strcmp(argv[i], "--keep") == 0) keep = true;
  }
  int failed = 0;
  for (const Case& c : kCases) {
    if (!only.empty() && only != c.name) continue;
    const fs::path package = make_package(c);
    if (package.empty()) return std::fprintf(stderr, "ffmpeg could not make the %s package\n", c.name), 1;
    const bool compare = c.baseline && !baseline.empty();
    std::vector<Measured> ours, theirs;
    const double load_before = load_average();
    for (int r = 0; r < runs; ++r) {
      // Interleaved, so that a change of the machine's load falls on both sides.
      if (compare) theirs.push_back(export_once(baseline, package, c));
      ours.push_back(export_once(VL_FRAME_BIN, package, c));
    }
    std::printf("%s: %.0f s of 1920x1080 at %.0f fps as a GIF of %.0f fps, %dp; load %.1f before, %.1f after\n",
                c.name, c.seconds, c.source_fps, c.fps, c.height, load_before, load_average());
    const auto all_ok = [](const std::vector<Measured>& v) {
      return std::all_of(v.begin(), v.end(), [](const Measured& m) { return m.ok; });
    };
    if (!all_ok(ours)) ++failed;
    print_side("ours", ours);
    double most = 0;
    for (const Measured& m : ours) most = std::max(most, m.together_mib);
    std::printf("  ours together at most %.0f MiB: %s the 1 GB goal\n", most, most < 1024 ? "within" : "OVER");
    if (compare && all_ok(theirs)) {
      print_side("earlier", theirs);
      std::vector<double> a, b;
      for (const Measured& m : ours) a.push_back(m.seconds);
      for (const Measured& m : theirs) b.push_back(m.seconds);
      std::printf("  time ours / earlier, medians (goal <= 1.2x): %.3fx\n", median_of(a) / median_of(b));
    }
    if (!keep) fs::remove_all(package.parent_path());
  }
  return failed;
}
