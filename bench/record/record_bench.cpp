// A display recording through the Recorder beside ffmpeg alone capturing the same screen with
// the same arguments, under an X server of the bench's own. What is compared is CPU time (user
// plus system) of this process and the children it reaped: the Recorder's own threads, its
// bookkeeping and its ffmpeg, against the same ffmpeg by itself. The Recorder adds bookkeeping,
// not work: goal, at most 1.1x.
//
//   bench_record [--seconds 20] [--rounds 2]
//
// Rounds alternate the order (ours first, then ffmpeg first, ...), so load from elsewhere on
// the machine falls on both sides alike; the ratio of the summed CPU times is printed last.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vl_capture/discover.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/recorder.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/video_encoder.h"
#include "vl_platform/child_process.h"
#include "vl_platform/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
namespace rec = vl_capture;

double cpu_seconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    ::getrusage(who, &u);
    total += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

// The arguments of the display's ffmpeg as the recording log records them ("Spawning ffmpeg"
// and the arguments joined by blanks; x11grab's arguments hold no blanks).
std::optional<std::vector<std::string>> logged_display_args(const fs::path& folder) {
  std::ifstream log(folder / "zavodarozive.log");
  std::string line;
  const std::string marker = "[DisplayRecorder] Spawning ffmpeg ";
  while (std::getline(log, line)) {
    const auto at = line.find(marker);
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + marker.size()));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    return args;
  }
  return std::nullopt;
}

struct Measured {
  double cpu_s = 0;
  std::string error;
};

Measured through_recorder(const fs::path& folder, std::chrono::seconds length, std::vector<std::string>& args) {
  fs::remove_all(folder);
  rec::RecordingOptions o;
  o.output_dir = folder;
  o.version = "vorelle-bench";
  o.fps = 30;
  const auto displays = rec::discover::list_displays();
  if (displays.empty()) return {0, "no display"};
  o.target = rec::CaptureTarget{rec::CaptureTarget::Display{displays.front().id}};

  const double before = cpu_seconds();
  auto recorder = rec::Recorder::start(o, nullptr);
  if (!recorder) return {0, recorder.error().fmt()};
  std::this_thread::sleep_for(length);
  auto done = rec::Recorder::finish(std::move(*recorder));
  const double used = cpu_seconds() - before;
  if (!done) return {0, done.error().fmt()};
  if (auto logged = logged_display_args(folder)) args = std::move(*logged);
  return {used, args.empty() ? "no ffmpeg arguments in the log" : ""};
}

Measured ffmpeg_alone(const fs::path& folder, std::chrono::seconds length, const std::vector<std::string>& args) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  auto base = rec::ffmpeg::ffmpeg_command();
  if (!base) return {0, base.error().fmt()};
  vl_platform::Command cmd = *base;
  cmd.args.insert(cmd.args.end(), args.begin(), args.end());
  cmd.stdin_mode = vl_platform::Stream::Pipe;
  cmd.stderr_mode = vl_platform::Stream::Pipe;
  cmd.stderr_sink = [](std::string_view) {};
  cmd.working_dir = folder.string();

  const double before = cpu_seconds();
  auto child = vl_platform::ChildProcess::spawn(cmd);
  if (!child) return {0, child.error().message()};
  std::this_thread::sleep_for(length);
  const char quit[] = "q\n";
  (void)child->write_stdin(std::as_bytes(std::span(quit, 2)));
  child->close_stdin();
  auto code = child->wait();
  const double used = cpu_seconds() - before;
  if (!code || *code != 0) return {0, "ffmpeg did not end cleanly"};
  return {used, ""};
}

}  // namespace

int main(int argc, char** argv) {
  (void)rec::process_start();
  int seconds = 20, rounds = 2;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--seconds") {
      seconds = std::atoi(argv[i + 1]);
    } else if (arg == "--rounds") {
      rounds = std::atoi(argv[i + 1]);
    }
  }
  if (seconds <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: bench_record [--seconds 20] [--rounds 2]\n");
    return 2;
  }
  vl_platform::XvfbServer x{"1280x720x24"};
  if (!x.ok()) {
    std::fprintf(stderr, "bench_record: could not start Xvfb\n");
    return 1;
  }
  // Something on the screen besides black: a stipple over the root window.
  (void)vl_platform::run_to_completion({"xsetroot", {"-mod", "7", "5", "-fg", "#3a7bd5", "-bg", "#f2c14e"}});
  // What every process works out once (ffmpeg's place and listings, the encoder) is settled
  // before anything is measured, so the first run does not pay for it alone.
  (void)rec::ffmpeg::ffmpeg_path();
  (void)rec::ffmpeg::listing_has(rec::ffmpeg::DEVICES_LISTING, "-devices", "x11grab");
  (void)rec::ffmpeg::video_encoder();

  const fs::path work = fs::temp_directory_path() / ("vl-bench-record-" + std::to_string(::getpid()));
  const auto length = std::chrono::seconds(seconds);
  std::vector<std::string> args;
  double ours = 0, alone = 0;
  for (int r = 0; r < rounds; ++r) {
    for (int side = 0; side < 2; ++side) {
      const bool recorder_turn = (side == 0) == (r % 2 == 0) || args.empty();
      Measured m = recorder_turn ? through_recorder(work / "recorder", length, args)
                                 : ffmpeg_alone(work / "ffmpeg", length, args);
      if (!m.error.empty()) {
        std::fprintf(stderr, "bench_record: %s\n", m.error.c_str());
        fs::remove_all(work);
        return 1;
      }
      std::printf("round %d %-8s %6.2f s CPU\n", r + 1, recorder_turn ? "recorder" : "ffmpeg", m.cpu_s);
      std::fflush(stdout);
      (recorder_turn ? ours : alone) += m.cpu_s;
    }
  }
  fs::remove_all(work);
  std::printf("record/display %ds x%d   ours %.2f s CPU, ffmpeg alone %.2f s CPU: %.3fx (goal <= 1.1x)\n", seconds,
              rounds, ours, alone, ours / alone);
  return 0;
}
