// The end of a My voice take: what is saved, listed and chosen with which message, and what
// Cancel keeps. The takes are fed through the capture callback as a microphone would send them.
#include "app/editor/panels/sample_recorder.h"

#include "vl_core/known_folders.h"
#include "voice_folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vorelle::sample_recorder_tests {
namespace {

using namespace vorelle::panels;

namespace layer = vl_platform::audio;
namespace fs = std::filesystem;
using SampleRecorder = vl_services::testing::VoiceFolders;

// Feeds synthetic sine takes into a recorder and checks what stopping or cancelling leaves behind.
// fed_take builds a filled MicCapture without a device, and a test puts it in r.take.
// stop_and_save then empties r.take, and take_saved follows before the table test reads the list,
// the choice and the message. The second test takes the cache folder away for one take, then
// cancels another on the same recorder.
constexpr std::uint32_t kRate = 48000;

// A take of `ms` at 48 kHz, `channels` interleaved, each channel a 220 Hz sine of its own
// amplitude, fed to the capture in 10 ms blocks.
panels::MicCapture fed_take(double ms, std::vector<float> amplitudes) {
  panels::MicCapture c;
  c.capture_state = std::make_shared<panels::CaptureState>();
  c.capture_state->buffer = panels::capture_buffer(kRate);
  c.input_level = std::make_shared<std::atomic<float>>(0.0f);
  c.sample_rate = kRate;
  const auto channels = static_cast<std::uint16_t>(amplitudes.size());
  const auto frames = static_cast<std::size_t>(ms * kRate / 1000);
  const panels::Clock clock = [] { return std::chrono::steady_clock::now(); };
  // A step is 480 frames, and the inner bound cuts the last block short if the take is no multiple
  // of that. The 290 ms take is 13920 frames, which makes 29 whole blocks.
  for (std::size_t at = 0; at < frames; at += kRate / 100) {
    std::vector<float> block;
    // The index counts from the start of the take, not of the block, so the sine runs on without a
    // jump between blocks. An amplitude of 2.0 is flattened at 1.0 by the clamp, which makes the
    // clipping case.
    for (std::size_t i = at; i < std::min(frames, at + kRate / 100); ++i)
      for (const float a : amplitudes)
        block.push_back(std::clamp(a * float(std::sin(2 * std::numbers::pi * 220.0 * double(i) / kRate)), -1.0f, 1.0f));
    // The size counts samples over all channels: a 10 ms stereo block holds 960 for its 480
    // frames.
    const layer::InputBuffer b{layer::SampleFormat::F32, block.data(), block.size()};
    panels::capture_block(c.capture_state->buffer, *c.input_level, b, channels, clock);
  }
  return c;
}

TEST_F(SampleRecorder, ATakeIsListedAndChosenByWhatItHolds) {
  struct Case {
    const char* what;
    double ms;
    std::vector<float> amplitudes;
    // Listed and chosen are separate: a silent take is listed but not chosen, while a distorted
    // one is still chosen.
    bool listed, chosen, silent, distorted;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"speech", 1000, {0.5f}, true, true, false, false, std::nullopt},
      {"too short", 290, {0.5f}, false, false, false, false,
       "Too short: hold on and read the text aloud, then press Stop."},
      {"speech on the right only", 1000, {0.0f, 0.5f}, true, false, true, false,
       "That recording is silent: the microphone sent no voice (muted, or its input volume is too low?)."},
      {"speech on the left", 1000, {0.5f, 0.0f}, true, true, false, false, std::nullopt},
      {"clipping", 1000, {2.0f}, true, true, false, true,
       "That recording is distorted: the microphone was too loud. Lower its input volume or move back, and record "
       "again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bare name SampleRecorder is the fixture's alias here, so the recorder under test needs
    // its panels prefix.
    panels::SampleRecorder r;
    // An old message is set first, so the cases that expect none show that it was cleared.
    r.step1_message = "from before";
    r.take = fed_take(c.ms, c.amplitudes);
    r.stop_and_save();
    EXPECT_FALSE(r.take);
    r.take_saved(true);
    EXPECT_EQ(r.step1_message, c.message);
    ASSERT_EQ(r.recordings.size(), c.listed ? 1u : 0u);
    EXPECT_EQ(r.chosen.size(), c.chosen ? 1u : 0u);
    if (!c.listed) continue;
    const panels::SampleRecording& saved = r.recordings[0];
    EXPECT_EQ(saved.path.parent_path(), *vl::app_cache_dir() / "my-voice-recordings");
    EXPECT_TRUE(fs::is_regular_file(saved.path));
    EXPECT_FALSE(saved.label);
    // The blocks are fed without waiting, so the length has to come from the frames and not from
    // the time that passed.
    EXPECT_NEAR(saved.duration_ms, c.ms, 10);
    EXPECT_EQ(saved.silent, c.silent);
    EXPECT_EQ(saved.distorted, c.distorted);
    if (c.chosen) {
      EXPECT_EQ(r.chosen[0], saved.path);
    }
  }
}

TEST_F(SampleRecorder, WithoutACacheFolderTheTakeIsDroppedAndCancelKeepsTheChoices) {
  panels::SampleRecorder r;
  ::unsetenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // The value is copied before unsetenv, which may invalidate the pointer that getenv returned.
  const std::string kept_home = home ? home : "";
  ::unsetenv("HOME");
  r.take = fed_take(1000, {0.5f});
  r.stop_and_save();
  if (!kept_home.empty()) ::setenv("HOME", kept_home.c_str(), 1);
  EXPECT_FALSE(r.take);
  EXPECT_TRUE(r.recordings.empty());
  EXPECT_FALSE(r.step1_message);

  r.take = fed_take(500, {0.5f});
  r.open = true;
  r.replace_id = "my_voice:1";
  r.level_history = {0.2f, 0.4f};
  r.recordings.push_back({"/tmp/a.wav", std::nullopt, 1000, false, false});
  r.chosen = {"/tmp/a.wav"};
  r.name = "Anna";
  r.consent = true;
  r.keep_noise = true;
  // Cancel is called with the take still unsaved: it drops the take and the state of the open
  // dialog, but leaves what the user has recorded and entered.
  r.cancel();
  EXPECT_FALSE(r.take);
  EXPECT_FALSE(r.open);
  EXPECT_FALSE(r.replace_id);
  EXPECT_TRUE(r.level_history.empty());
  EXPECT_EQ(r.recordings.size(), 1u);
  EXPECT_EQ(r.chosen.size(), 1u);
  EXPECT_EQ(r.name, "Anna");
  EXPECT_TRUE(r.consent && r.keep_noise);
}

}  // namespace
}  // namespace vorelle::sample_recorder_tests
