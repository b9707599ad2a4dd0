// How soon a recorder whose ffmpeg stops (SIGSTOP, as a hung grab, device or process would) is
// noticed, per kind of recorder, and how long a session's end (the user's Stop) takes while one
// hangs. Goals: noticed within 3 s, the end within 5 s. Beside each, the machine's pace in the
// same run: how long a healthy session of that kind took to start and end.
//
//   bench_hang [--rounds 5]
//
// Each figure is the median of the rounds; the load average is printed before and after.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vl_capture/audio_writer.h"
#include "vl_capture/camera_recorder.h"
#include "vl_capture/camera_repeater.h"
#include "vl_capture/display_recorder.h"
#include "vl_capture/recorder_thread.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string load() {
  std::string text = read_text("/proc/loadavg");
  return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

// Our own ffmpeg child whose command line holds `text`.
std::optional<pid_t> our_ffmpeg_with(const std::string& text) {
  for (const auto& proc : fs::directory_iterator("/proc")) {
    const std::string name = proc.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat = read_text(proc.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent != ::getpid() || read_text(proc.path() / "comm") != "ffmpeg\n") continue;
    std::string cmdline = read_text(proc.path() / "cmdline");
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    if (cmdline.find(text) != std::string::npos) return std::stoi(name);
  }
  return std::nullopt;
}

// One recorder of a kind, with a session running: what is measured on it.
struct Subject {
  std::function<std::optional<std::string>()> noticed;  // the watch's look
  std::function<void()> end;                            // the session's end
  std::optional<pid_t> ffmpeg;
  std::shared_ptr<void> keep;  // the recorder
};

using Make = std::function<std::optional<Subject>(const fs::path& folder)>;

std::optional<Subject> display(const fs::path& folder) {
  ::setenv("VL_WIN_CAPTURE", "lavfi", 1);
  vl_capture::DisplayPlan plan;
  plan.display_id = 1;
  plan.bounds = {0, 0, 320, 240};
  plan.width_px = 320;
  plan.height_px = 240;
  vl_capture::RecordingOptions options;
  options.fps = 30;
  auto made = vl_capture::DisplayRecorder::start(options, plan, vl_capture::RecordingLog::open(folder).value(), {});
  if (!made) return std::nullopt;
  auto d = std::make_shared<vl_capture::DisplayRecorder>(std::move(*made));
  if (!d->start_session(0, folder)) return std::nullopt;
  return Subject{[d] { return d->ended(); }, [d] { (void)d->end_session(); }, our_ffmpeg_with("channel-1-display"), d};
}

std::optional<Subject> camera(const fs::path& folder, bool capture) {
  auto log = vl_capture::RecordingLog::open(folder).value();
  auto cam = vl_capture::CameraRecorder::start("lavfi:testsrc=size=320x240:rate=30", log);
  if (!cam) return std::nullopt;
  auto made = vl_capture::CameraRepeater::start(*cam, 2, 0.85, log);
  if (!made) return std::nullopt;
  auto r = std::make_shared<vl_capture::CameraRepeater>(std::move(*made));
  if (!r->start_session(0, folder)) return std::nullopt;
  std::this_thread::sleep_for(300ms);  // the encoder starts
  const auto pid = our_ffmpeg_with(capture ? "yuv4mpegpipe" : "channel-2-camera");
  return Subject{[r] { return r->failure(); }, [r] { (void)r->end_session(); }, pid, r};
}

std::optional<Subject> audio(const fs::path& folder, const char* component) {
  auto made = vl_capture::AudioWriter::spawn(48000, 1, vl_capture::RecordingLog::open(folder).value(), component);
  if (!made) return std::nullopt;
  auto w = std::make_shared<vl_capture::AudioWriter>(std::move(*made));
  if (!w->start_session(folder / "sound.m4a")) return std::nullopt;
  const double start = vl_capture::process_time_ms();
  if (!w->begin_session(start)) return std::nullopt;
  // Samples as a device gives them, from a thread of their own, for as long as the writer lives.
  std::weak_ptr<vl_capture::AudioWriter> weak = w;
  std::thread([weak, start] {
    const std::vector<float> tenth(4800, 0.1f);
    for (int i = 0;; ++i) {
      auto writer = weak.lock();
      if (!writer) return;
      writer->send_samples(tenth, start + 100.0 * i);
      writer.reset();
      std::this_thread::sleep_until(Clock::now() + 100ms);
    }
  }).detach();
  return Subject{[w] { return w->failure(); }, [w] { (void)w->end_session(vl_capture::process_time_ms()); },
                 our_ffmpeg_with("sound.m4a"), w};
}

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
  std::vector<double> healthy, noticed, ended;
};

// One round of one kind: a healthy session started and ended, then one stopped and watched until
// noticed, then one stopped and ended at once.
void round(const Make& make, const fs::path& folder, Figures& f) {
  auto fresh = [&](const char* name) {
    const fs::path dir = folder / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
  };
  {
    const auto started = Clock::now();
    auto s = make(fresh("healthy"));
    if (!s) return;
    const double start_s = seconds_since(started);
    std::this_thread::sleep_for(2s);
    const auto asked = Clock::now();
    s->end();
    f.healthy.push_back(start_s + seconds_since(asked));
  }
  for (const bool watched : {true, false}) {
    auto s = make(fresh(watched ? "watched" : "ended"));
    if (!s || !s->ffmpeg) return;
    std::this_thread::sleep_for(2s);
    ::kill(*s->ffmpeg, SIGSTOP);
    const auto stopped = Clock::now();
    if (watched) {
      while (!s->noticed() && Clock::now() - stopped < 60s) std::this_thread::sleep_for(10ms);
      f.noticed.push_back(seconds_since(stopped));
    }
    const auto asked = Clock::now();
    s->end();
    if (!watched) f.ended.push_back(seconds_since(asked));
    ::kill(*s->ffmpeg, SIGKILL);  // gone already, unless the rule failed
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
  const fs::path folder = fs::temp_directory_path() / ("vl-bench-hang-" + std::to_string(::getpid()));
  struct Kind {
    const char* name;
    Make make;
  };
  const Kind kinds[] = {
      {"display", display},
      {"camera capture", [](const fs::path& d) { return camera(d, true); }},
      {"camera encoder", [](const fs::path& d) { return camera(d, false); }},
      {"microphone", [](const fs::path& d) { return audio(d, "MicrophoneRecorder"); }},
      {"system audio", [](const fs::path& d) { return audio(d, "SystemAudioRecorder"); }},
  };
  std::printf("load before: %s, %u cores, %d rounds\n", load().c_str(), std::thread::hardware_concurrency(), rounds);
  std::printf("%-15s %14s %16s %14s\n", "recorder", "healthy end s", "stop noticed s", "end in hang s");
  bool met = true;
  for (const Kind& k : kinds) {
    Figures f;
    for (int r = 0; r < rounds; ++r) round(k.make, folder, f);
    const double noticed = median(f.noticed), ended = median(f.ended);
    met = met && !f.noticed.empty() && noticed < 3 && ended < 5;
    std::printf("%-15s %14.2f %16.2f %14.2f\n", k.name, median(f.healthy), noticed, ended);
  }
  std::printf("load after: %s\ngoal (noticed < 3 s, end < 5 s): %s\n", load().c_str(), met ? "met" : "missed");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return met ? 0 : 1;
}
