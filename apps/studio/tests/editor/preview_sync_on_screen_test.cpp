// The preview's picture against its sound as a viewer meets them: a recording whose screen
// flashes white as its microphone sounds a 1 kHz tone, every 0.7 s, played in the program's own
// window on a virtual display into a private PulseAudio server. One ffmpeg grabs a strip of the
// picture and the sink's monitor on one clock; its own offset between the two is measured the
// same way on a window that changes colour as it plays a tone, outside the program. The
// program runs on two cores that two busy loops keep loaded, as a busy machine has them.
#include "support/on_screen.h"

#include "click_target.h"
#include "package_fixture.h"
#include "vl_platform/audio.h"
#include "vl_platform/child_process.h"
#include "vl_platform/pulse_server.h"
#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vl_platform::PulseServer;

constexpr int kWidth = 1280, kHeight = 800;
// The grabbed strip, in screen pixels: kStrip squares of kPatch side by side, the first on the
// flashing half of the picture, the last on the counting half.
constexpr int kPatch = 16;
constexpr int kStrip = 4;
constexpr double kGrabMs = 10;  // the grab's period
constexpr double kClipSeconds = 12;
constexpr int kFlashes = 16;

auto run(std::string program, std::vector<std::string> args) {
  return vl_platform::run_to_completion(vl_platform::Command{std::move(program), std::move(args)});
}

// The recording: a blue screen whose left half turns white for 300 ms and a microphone that
// sounds a 1 kHz tone for 100 ms as it does, from 1 s on every 0.7 s: a spacing that is no whole
// number of the preview's frames, so the flashes meet its frames at every phase. A flash outlasts
// a loaded machine's frames: were it shorter, the frames that skipped all of it would leave only
// the flashes that came early. Its end, 300 ms after its tone, is as much a moment of the picture
// as its start. The right half counts the frames in grey levels (the frame's number modulo
// kCounterLevels), so that the grab sees every picture the preview shows, and how often.
constexpr int kCounterLevels = 7;
constexpr double kFlashMs = 300;

fs::path flash_and_tone_package(const std::string& name) {
  const fs::path package = vl_session::testing::make_package(name, false, [](vl_project::Project& p) {
    p.scenes.front().slices = {vl_session::testing::slice("s0", 0, kClipSeconds * 1000)};
  });
  const fs::path rec = package / "recording";
  for (const auto& entry : fs::directory_iterator(rec))
    if (entry.path().filename().string().starts_with("screen")) fs::remove(entry.path());
  const std::string picture_when = "gte(n,30)*lt(mod(n-30,21),9)";  // at 30 fps
  const std::string sound_when = "gte(t,1)*lt(mod(t-1,0.7),0.1)";
  std::string filters = "drawbox=x=0:y=0:w=160:h=180:c=white:t=fill:enable='" + picture_when + "'";
  for (int level = 0; level < kCounterLevels; ++level) {
    char grey[16];
    std::snprintf(grey, sizeof grey, "0x%02x%02x%02x", level * 40, level * 40, level * 40);
    filters += ",drawbox=x=160:y=0:w=160:h=180:t=fill:c=" + std::string(grey) + ":enable='eq(mod(n," +
               std::to_string(kCounterLevels) + ")," + std::to_string(level) + ")'";
  }
  const std::string seconds = std::to_string(int(kClipSeconds));
  auto screen = run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "color=c=0x0000ff:size=320x180:rate=30:d=" + seconds, "-vf", filters, "-c:v",
                               "libx264", "-g", "30", "-pix_fmt", "yuv420p", (rec / "screen.mp4").string()});
  auto mic = run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "aevalsrc='0.6*sin(2*PI*1000*t)*" + sound_when + "':s=48000:d=" + seconds, "-ac", "2",
                            (rec / "mic.wav").string()});
  EXPECT_TRUE(screen && screen->exit_code == 0 && mic && mic->exit_code == 0);
  const std::string ms = std::to_string(int(kClipSeconds * 1000));
  vl_session::testing::write_text(
      rec / "metadata.json",
      R"({"recorders": [{"id": "channel-1-display", "type": "display", "configuration": {}, "sessions": [{"durationMs": )" +
          ms + R"(, "processTimeStartMs": 1000, "processTimeEndMs": )" + std::to_string(int(kClipSeconds * 1000) + 1000) +
          R"(, "unixStartMs": 0, "unixEndMs": )" + ms + R"(, "outputFilename": "screen.mp4"}]},
      {"id": "channel-2-microphone", "type": "microphone", "sessions": [{"durationMs": )" + ms +
          R"(, "processTimeStartMs": 1000, "processTimeEndMs": )" + std::to_string(int(kClipSeconds * 1000) + 1000) +
          R"(, "unixStartMs": 0, "unixEndMs": )" + ms + R"(, "outputFilename": "mic.wav"}]}]})");
  return package;
}

// The first two cores this process may use (one on a one-core machine).
std::vector<int> two_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return {0};
  for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c)
    if (CPU_ISSET(c, &set)) cores.push_back(c);
  return cores;
}

// A busy loop on each of `cores` for as long as it lives.
class BusyLoops {
 public:
  explicit BusyLoops(const std::vector<int>& cores) {
    for (int core : cores)
      loops_.emplace_back([core](std::stop_token stop) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        (void)pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        volatile std::uint64_t x = 0;
        while (!stop.stop_requested()) x = x + 1;
      });
  }

 private:
  std::vector<std::jthread> loops_;
};

// One ffmpeg grabbing the strip at (x, y) every kGrabMs and the sink's monitor,
// into `file`, until it is stopped.
class Capture {
 public:
  Capture(const std::string& display, int x, int y, const fs::path& file) : file_(file) {
    fs::remove(file);
    auto child = vl_platform::ChildProcess::spawn(vl_platform::Command{
        "ffmpeg",
        {"-hide_banner", "-loglevel", "error", "-y", "-thread_queue_size", "1024", "-f", "x11grab", "-draw_mouse", "0",
         "-framerate", std::to_string(int(1000 / kGrabMs)),
         "-video_size", std::to_string(kStrip * kPatch) + "x" + std::to_string(kPatch), "-i",
         display + "+" + std::to_string(x) + "," + std::to_string(y), "-thread_queue_size", "1024", "-f", "pulse", "-i",
         std::string(PulseServer::kSink) + ".monitor",
         // Both inputs keep their stamps, taken on the one wall clock.
         "-copyts", "-c:v", "rawvideo", "-pix_fmt", "rgb24", "-c:a", "pcm_f32le",
         "-ac", "1", "-ar", "48000", "-f", "nut", file.string()},
        vl_platform::Stream::Pipe, vl_platform::Stream::Null, vl_platform::Stream::Pipe});
    if (child) child_.emplace(std::move(*child));
    if (child_) vl_capture::testing::run_first(child_->pid());
  }
  bool ok() const { return child_.has_value(); }
  // Until ffmpeg writes: both inputs are open and grabbing. False when it ends first.
  bool started() {
    const auto writing = [&] {
      std::error_code ec;
      return fs::file_size(file_, ec) > 4096 && !ec;
    };
    (void)vorelle::testing::eventually(
        [&] {
          const auto ended = child_->try_wait();
          return writing() || !ended || ended->has_value();
        },
        20s);
    return writing();
  }
  // What ffmpeg said, once it has ended.
  const std::string& said() const { return said_; }
  // ffmpeg ends its file on "q".
  void stop() {
    if (!child_) return;
    const std::byte quit[] = {std::byte{'q'}};
    (void)child_->write_stdin(quit);
    (void)child_->wait();
    said_ = child_->take_stderr();
    child_.reset();
  }

 private:
  fs::path file_;
  std::optional<vl_platform::ChildProcess> child_;
  std::string said_;
};

// Counts the tones that come out of the sink, as its monitor hears them.
class ToneCounter {
 public:
  ToneCounter() {
    auto host = vl_platform::audio::open_pulse_host();
    if (!host) return;
    auto sink = host->default_output();
    if (!sink) return;
    auto stream = sink->build_input_stream(
        {2, 48000, 0}, vl_platform::audio::SampleFormat::F32,
        [this](const vl_platform::audio::InputBuffer& b, const vl_platform::audio::CallbackInfo&) {
          const auto s = b.as<float>();
          for (std::size_t i = 0; i < s.size(); i += 2) {
            const bool loud = std::fabs(s[i]) > 0.2f;
            if (loud && quiet_ >= 48000 / 5) ++heard_;
            quiet_ = loud ? 0 : quiet_ + 1;
          }
        },
        [](const vl_platform::audio::AudioError&) {});
    if (!stream || !(*stream)->play()) return;
    stream_ = std::move(*stream);
  }
  bool ok() const { return stream_ != nullptr; }
  int heard() const { return heard_.load(); }

 private:
  std::size_t quiet_ = 0;  // the callback's alone
  std::atomic<int> heard_{0};
  std::unique_ptr<vl_platform::audio::Stream> stream_;
};

double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double d : v) sum += d;
  return v.empty() ? NAN : sum / double(v.size());
}

using Rgb = std::array<std::uint8_t, 3>;

// A grab of the strip: when, in ms on the capture's clock, and the mean colour of each of its
// kStrip squares.
struct Grab {
  double ms = 0;
  std::array<Rgb, kStrip> squares{};
};

// The grabs and, in ms on the same clock, each start of a tone after a quiet stretch.
struct Captured {
  std::vector<Grab> grabs;
  std::vector<double> tones;
};

Captured read_capture(const fs::path& file) {
  Captured out;
  auto times = run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries", "frame=best_effort_timestamp_time",
                               "-of", "csv=p=0", file.string()});
  auto pixels = run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", file.string(), "-map", "0:v",
                               "-fps_mode", "passthrough", "-vf", "scale=" + std::to_string(kStrip) + ":1:flags=area",
                               "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  auto audio_start = run("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries", "stream=start_time", "-of",
                                     "csv=p=0", file.string()});
  auto sound = run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", file.string(), "-map", "0:a",
                              "-f", "f32le", "-ac", "1", "-ar", "48000", "-"});
  if (!times || !pixels || !audio_start || !sound) return out;
  std::istringstream lines(times->stdout_bytes);
  const std::string& rgb = pixels->stdout_bytes;
  constexpr std::size_t kBytes = 3 * kStrip;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const std::size_t at = kBytes * out.grabs.size();
    if (at + kBytes > rgb.size()) break;
    Grab g{std::atof(line.c_str()) * 1000, {}};
    std::memcpy(g.squares.data(), rgb.data() + at, kBytes);
    out.grabs.push_back(g);
  }
  const double start_ms = std::atof(audio_start->stdout_bytes.c_str()) * 1000;
  std::vector<float> samples(sound->stdout_bytes.size() / sizeof(float));
  std::memcpy(samples.data(), sound->stdout_bytes.data(), samples.size() * sizeof(float));
  std::size_t quiet = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool loud = std::fabs(samples[i]) > 0.2f;
    if (loud && quiet >= 48000 / 5) out.tones.push_back(start_ms + double(i) / 48);
    quiet = loud ? 0 : quiet + 1;
  }
  return out;
}

// The times at which the state `of` a grab changed and then held for a second grab: a grab
// taken while the server wrote a picture can hold half of each.
std::vector<double> changes(const std::vector<Grab>& grabs, const std::function<int(const Grab&)>& of) {
  std::vector<double> out;
  if (grabs.empty()) return out;
  int held = of(grabs.front());
  for (std::size_t i = 1; i + 1 < grabs.size(); ++i)
    if (const int now = of(grabs[i]); now != held && of(grabs[i + 1]) == now) {
      out.push_back(grabs[i].ms);
      held = now;
    }
  return out;
}

// A moment of the picture against the sound: tone minus picture, in ms, and the time the
// picture shown before it had been on screen, which bounds how well the grab can tell it.
struct Meeting {
  double tone_minus_picture = 0;
  double frame_ms = 0;
};

// The picture's moments (`picture_ms`, each meant for `after_tone_ms` past a tone's start)
// against the nearest tone within 250 ms; `shown` are the times the picture changed at all.
std::vector<Meeting> meetings(const std::vector<double>& picture_ms, double after_tone_ms,
                              const std::vector<double>& tones, const std::vector<double>& shown) {
  std::vector<Meeting> out;
  for (double p : picture_ms) {
    const double meant = p - after_tone_ms;
    const auto near = std::min_element(tones.begin(), tones.end(),
                                       [&](double a, double b) { return std::fabs(a - meant) < std::fabs(b - meant); });
    if (near == tones.end() || std::fabs(*near - meant) >= 250) continue;
    // The change the moment came with, and the one before.
    const auto with = std::upper_bound(shown.begin(), shown.end(), p + kGrabMs / 2);
    const double frame = with - shown.begin() >= 2 ? *(with - 1) - *(with - 2) : NAN;
    out.push_back({*near - meant, frame});
  }
  return out;
}

std::string listed(const std::vector<double>& v) {
  std::string s;
  for (double d : v) s += (s.empty() ? "" : " ") + std::to_string(std::lround(d));
  return s;
}

// The nearest of the click target's colours to a square's.
int click_colour(const Rgb& c) {
  int best = 0;
  int best_distance = INT32_MAX;
  for (std::size_t i = 0; i < vl_capture::testing::kClickColours.size(); ++i) {
    const auto& k = vl_capture::testing::kClickColours[i];
    const int d = std::abs(c[0] - k.r) + std::abs(c[1] - k.g) + std::abs(c[2] - k.b);
    if (d < best_distance) best = int(i), best_distance = d;
  }
  return best;
}

// The capture's own offset of the sound from the picture, and how many moments gave it: a
// window that changes colour at a click and plays a tone due out of the sink as it does,
// grabbed as the preview is.
struct Offset {
  double ms = 0;
  std::size_t moments = 0;
};

std::optional<Offset> capture_offset(const std::string& display, const fs::path& file) {
  constexpr int kClicks = 8;
  vl_capture::testing::ClickTarget target(PulseServer::kSink, kWidth, kHeight);
  if (!target.ok()) {
    ADD_FAILURE() << "no click target";
    return std::nullopt;
  }
  Capture capture(display, kWidth / 2, kHeight / 2, file);
  if (!capture.ok() || !capture.started()) {
    capture.stop();
    ADD_FAILURE() << "the capture did not start: " << capture.said();
    return std::nullopt;
  }
  // The pointer comes to rest beside the grabbed strip, then clicks there.
  auto moved = run("xdotool", {"mousemove", std::to_string(kWidth / 2 + 200), std::to_string(kHeight / 2), "sleep", "0.3"});
  if (!moved || moved->exit_code != 0) return std::nullopt;
  for (int i = 0; i < kClicks; ++i) {
    auto clicked = run("xdotool", {"click", "1", "sleep", "0.4"});
    if (!clicked || clicked->exit_code != 0) return std::nullopt;
  }
  std::this_thread::sleep_for(300ms);
  capture.stop();
  const Captured seen = read_capture(file);
  // Each click turns the window to its next colour.
  const std::vector<double> turns = changes(seen.grabs, [](const Grab& g) { return click_colour(g.squares[0]); });
  std::vector<double> due;
  for (const auto& c : target.clicks()) due.push_back(c.tone_ms - c.seen_ms);
  std::vector<double> measured;
  for (const Meeting& m : meetings(turns, 0, seen.tones, turns)) measured.push_back(m.tone_minus_picture);
  if (measured.size() < kClicks / 2 || due.empty()) {
    ADD_FAILURE() << turns.size() << " colour changes, " << seen.tones.size() << " tones";
    return std::nullopt;
  }
  return Offset{mean(measured) - mean(due), measured.size()};
}

// The grabbed strip's corner in the middle of the preview's picture, across the line between
// its flashing half (found by the blue of the recording) and its counting half.
std::optional<std::pair<int, int>> strip_in_picture(const vl::RgbaImage& shot) {
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (std::uint32_t y = 0; y < shot.height; ++y)
    for (std::uint32_t x = 0; x < shot.width; ++x) {
      const std::uint8_t* p = shot.pixels.data() + 4 * (std::size_t(y) * shot.width + x);
      if (p[2] > 200 && p[0] < 50 && p[1] < 50) {
        x0 = std::min(x0, int(x)), y0 = std::min(y0, int(y)), x1 = std::max(x1, int(x)), y1 = std::max(y1, int(y));
      }
    }
  if (x1 - x0 < 4 * kPatch || y1 - y0 < 4 * kPatch) return std::nullopt;
  return std::pair{x1 - kStrip * kPatch / 2, (y0 + y1) / 2 - kPatch / 2};
}

TEST(PreviewSync, ThePictureMeetsItsSoundOnALoadedMachine) {
  vl_platform::XvfbServer server(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  vl_capture::testing::run_first(server.pid());
  PulseServer pulse;  // $PULSE_SERVER names it while it runs
  if (!pulse.ok()) GTEST_SKIP() << "no PulseAudio server: " << pulse.log();
  vl_capture::testing::run_first(pulse.pid());
  const fs::path dir = fs::path(VL_TEST_TMP) / "preview-sync";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto offset = capture_offset(server.name(), dir / "calibration.nut");
  ASSERT_TRUE(offset) << "the capture's offset could not be measured";
  const fs::path package = flash_and_tone_package("preview-sync-package");

  const std::vector<int> cores = two_cores();
  std::string core_list;
  for (int c : cores) core_list += (core_list.empty() ? "" : ",") + std::to_string(c);
  auto child = vl_platform::ChildProcess::spawn(vl_platform::Command{
      "taskset",
      {"-c", core_list, "env", "DISPLAY=" + server.name(), "HOME=" + (dir / "home").string(),
       "XDG_CONFIG_HOME=" + (dir / "config").string(), "XDG_DATA_HOME=" + (dir / "data").string(),
       "XDG_CACHE_HOME=" + (dir / "cache").string(), "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json",
       "VL_NO_TRAY=1", VORELLE_BIN, package.string()}});
  ASSERT_TRUE(child);
  auto desktop = vl_platform::open_x11_desktop(server.name());
  ASSERT_TRUE(desktop);
  vorelle::testing::OnScreen screen(std::move(desktop), child->pid());
  ASSERT_TRUE(screen.find_editor());
  std::optional<std::pair<int, int>> strip;
  ASSERT_TRUE(vorelle::testing::eventually(
      [&] {
        strip = strip_in_picture(screen.shot());
        return strip.has_value();
      },
      30s))
      << "the recording's picture never showed";
  ASSERT_TRUE(screen.wait_until_at_rest());

  Captured played;
  ToneCounter tones;
  ASSERT_TRUE(tones.ok());
  {
    BusyLoops busy(cores);
    Capture capture(server.name(), strip->first, strip->second, dir / "preview.nut");
    ASSERT_TRUE(capture.ok() && capture.started());
    const auto& b = screen.bounds();
    vorelle::testing::xdotool({"mousemove", screen.x(b.width / 3), screen.y(40), "sleep", "0.3", "keydown", "space",
                               "sleep", "0.1", "keyup", "space"});
    // The clip plays to its end: its tones come out of the sink, and the last flash with the
    // last of them.
    EXPECT_TRUE(vorelle::testing::eventually([&] { return tones.heard() >= kFlashes; }, 60s))
        << tones.heard() << " tones";
    std::this_thread::sleep_for(500ms);  // the grab of the last flash, kFlashMs long
    capture.stop();
    screen.save(screen.shot(), dir / "editor-after-playing.png");
    played = read_capture(dir / "preview.nut");
  }
  const auto white = [](const Grab& g) { return int(g.squares.front()[0] > 180 && g.squares.front()[1] > 180); };
  const auto counted = [](const Grab& g) {
    const Rgb& c = g.squares.back();
    return int(std::lround((c[0] + c[1] + c[2]) / 3.0 / 40));
  };
  const std::vector<double> flash_turns = changes(played.grabs, white);
  std::vector<double> starts, ends;
  for (double t : flash_turns) {
    const auto at = std::lower_bound(played.grabs.begin(), played.grabs.end(), t, [](const Grab& g, double ms) { return g.ms < ms; });
    (white(*at) ? starts : ends).push_back(t);
  }
  const std::vector<double> shown = changes(played.grabs, counted);
  std::vector<Meeting> met = meetings(starts, 0, played.tones, shown);
  const std::vector<Meeting> met_ends = meetings(ends, kFlashMs, played.tones, shown);
  met.insert(met.end(), met_ends.begin(), met_ends.end());

  // Each moment is told at the grain of the preview's frames: a picture shown for a frame of f
  // ms is the one for the middle of that time, so its start lies anywhere within f/2 of its
  // moment, evenly (variance f^2 / 12); the grab adds its own period's grain to each moment and
  // to the capture's offset. The mean of the moments is then known to within three of its
  // standard deviations, and the promise of 20 ms holds within that.
  std::vector<double> gaps;
  for (std::size_t i = 1; i < shown.size(); ++i) gaps.push_back(shown[i] - shown[i - 1]);
  std::vector<double> corrected, frames;
  double grain = 0;
  for (const Meeting& m : met) {
    corrected.push_back(m.tone_minus_picture - offset->ms);
    const double f = std::isnan(m.frame_ms) ? median(gaps) : m.frame_ms;
    frames.push_back(f);
    grain += (f * f + kGrabMs * kGrabMs) / 12;
  }
  const double n = double(corrected.size());
  const double deviation = std::sqrt(grain / (n * n) + kGrabMs * kGrabMs / 12 / double(offset->moments));
  const double bound = 20 + 3 * deviation;
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "capture offset %.1f ms; %zu moments, mean %.1f ms, median %.1f ms, bound %.1f ms; frames on screen "
                "%zu, median %.0f ms, at the moments %.0f ms",
                offset->ms, corrected.size(), mean(corrected), median(corrected), bound, shown.size(), median(gaps),
                median(frames));
  const std::string figures = std::string(summary) + "; tone minus picture, ms: " + listed(corrected);
  std::printf("%s\n", figures.c_str());
  SCOPED_TRACE(figures);
  ASSERT_GE(starts.size(), std::size_t(kFlashes) * 3 / 4) << played.tones.size() << " tones";
  // The counting half tells each frame's time on screen: a strip that missed it tells nothing.
  ASSERT_GT(shown.size(), starts.size() * 3) << "pictures seen to change";
  ASSERT_GE(corrected.size(), std::size_t(kFlashes) * 3 / 2) << starts.size() << " flashes, " << ends.size() << " ends, "
                                                             << played.tones.size() << " tones";
  EXPECT_LE(std::fabs(mean(corrected)), bound) << "mean tone minus picture";
  child->kill();
}

}  // namespace
}  // namespace vorelle::editor
