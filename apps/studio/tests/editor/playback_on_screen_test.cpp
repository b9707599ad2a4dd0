// The editor's sound as a user hears it: the program's own window on a virtual display, a
// private PulseAudio server as its sound server, Space pressed over the window, and the
// server's sink monitor listened to for the recorded microphone's tone.
#include "playback_fixture.h"
#include "support/on_screen.h"

#include "vl_platform/pulse_server.h"
#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The level of `hz` in mono samples at 48 kHz (1 for a full-scale sine).
double level_at(const std::vector<float>& mono, double hz) {
  double re = 0, im = 0;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    const double a = 2 * M_PI * hz * double(i) / 48000;
    re += mono[i] * std::cos(a);
    im += mono[i] * std::sin(a);
  }
  return mono.empty() ? 0 : 2 * std::hypot(re, im) / double(mono.size());
}

TEST(AudioScreens, SpacePlaysTheRecordingIntoTheSoundServer) {
  vl_platform::PulseServer pulse;  // $PULSE_SERVER names it while it runs
  if (!pulse.ok()) GTEST_SKIP() << "no PulseAudio server: " << pulse.log();
  vl_platform::XvfbServer server("1600x1000x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "audio-screens-space";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A recording with a microphone: a 550 Hz tone over its 4 s.
  const fs::path made = vl_session::testing::make_package("audio-screens-space-package", false);
  const fs::path package = made.parent_path() / "Sound.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  vl_playback::testing::make_tone(package / "recording" / "mic.wav", 550, 4, 0.5);
  std::string metadata = vl_session::testing::display_metadata(false);
  metadata.insert(metadata.rfind(']'), R"(, {"id": "channel-2-microphone", "type": "microphone", "sessions": [{"durationMs": 4000,
      "processTimeStartMs": 1000, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4000,
      "outputFilename": "mic.wav"}]})");
  vl_session::testing::write_text(package / "recording" / "metadata.json", metadata);

  // The sink's monitor, listened to from before the program starts.
  auto host = vl_platform::audio::open_pulse_host();
  ASSERT_TRUE(host);
  auto sink = host->default_output();
  ASSERT_TRUE(sink);
  std::mutex mutex;
  std::vector<float> heard;  // the left channel
  auto listener = sink->build_input_stream(
      {2, 48000, 0}, vl_platform::audio::SampleFormat::F32,
      [&](const vl_platform::audio::InputBuffer& b, const vl_platform::audio::CallbackInfo&) {
        const auto s = b.as<float>();
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < s.size(); i += 2) heard.push_back(s[i]);
      },
      [](const vl_platform::audio::AudioError&) {});
  ASSERT_TRUE(listener) << listener.error().text();
  ASSERT_TRUE((*listener)->play());
  const auto heard_since = [&](std::size_t from) {
    std::lock_guard lock(mutex);
    return std::vector<float>(heard.begin() + std::ptrdiff_t(std::min(from, heard.size())), heard.end());
  };

  auto child = vl_platform::ChildProcess::spawn(
      {"env",
       {"DISPLAY=" + server.name(), "HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
        "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_CACHE_HOME=" + (dir / "cache").string(),
        "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json", "VL_NO_TRAY=1", "VL_START_SECTION=audio",
        VORELLE_BIN, package.string()}});
  ASSERT_TRUE(child);
  auto desktop = vl_platform::open_x11_desktop(server.name());
  ASSERT_TRUE(desktop);
  vorelle::testing::OnScreen screen(std::move(desktop), child->pid());
  ASSERT_TRUE(screen.find_editor());
  // The editor decodes the recording as it opens; until Space nothing plays.
  std::this_thread::sleep_for(3s);
  std::size_t before_space = 0;
  {
    std::lock_guard lock(mutex);
    before_space = heard.size();
  }
  const std::vector<float> quiet = heard_since(before_space > 48000 ? before_space - 48000 : 0);
  EXPECT_LT(level_at(quiet, 550), 0.01) << "silent before Space";

  const auto& b = screen.bounds();
  vorelle::testing::xdotool({"mousemove", screen.x(b.width / 3), screen.y(b.height / 3), "sleep", "0.3", "keydown",
                             "space", "sleep", "0.2", "keyup", "space"});
  // Half a second of the tone, anywhere in the next twenty seconds.
  double best = 0;
  EXPECT_TRUE(vorelle::testing::eventually(
      [&] {
        const std::vector<float> now = heard_since(before_space);
        for (std::size_t at = 0; at + 24000 <= now.size(); at += 12000) {
          const std::vector<float> part(now.begin() + std::ptrdiff_t(at), now.begin() + std::ptrdiff_t(at + 24000));
          best = std::max(best, level_at(part, 550));
        }
        return best > 0.1;
      },
      20s))
      << "the monitor heard the tone at " << best;
  screen.save(screen.shot(), dir / "audio-playing.png");
  child->kill();
}

}  // namespace
}  // namespace vorelle::editor
