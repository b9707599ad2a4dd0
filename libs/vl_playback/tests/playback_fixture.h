#pragma once
// The playback engine on the synthetic host's stepped sink: a package folder with tones made by
// ffmpeg, a project built in code, and the engine mixing into the sink on the sink's clock.

#include "package_fixture.h"
#include "vl_playback/playback.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_media/audio/read_audio.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace vl_playback::testing {

// A sine of `hz` lasting `seconds`, at `amplitude` of full scale, as a 48 kHz stereo WAV; it
// appears whole under its name.
inline void make_tone(const std::filesystem::path& out, int hz, double seconds, double amplitude = 0.5) {
  std::filesystem::create_directories(out.parent_path());
  const std::filesystem::path partial = out.parent_path() / (out.stem().string() + ".partial.wav");
  const std::string source = "sine=frequency=" + std::to_string(hz) + ":sample_rate=48000:duration=" + std::to_string(seconds);
  auto r = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", vl::testing::quiet_ffmpeg_args({"-f", "lavfi", "-i", source, "-af", "volume=" + std::to_string(amplitude * 8),
                                                "-ac", "2", "-ar", "48000", "-c:a", "pcm_f32le", partial.string()})});
  ASSERT_TRUE(r && r->exit_code == 0) << (r ? r->stderr_bytes : r.error().message());
  std::filesystem::rename(partial, out);
}

// What the engine's decode of `file` gives, for the expected values.
inline vl_media::audio::AudioBuffer reference(const std::filesystem::path& file,
                                              std::optional<std::string> filter = std::nullopt) {
  auto b = vl_media::audio::read_audio(file, 48000, 2, filter);
  EXPECT_TRUE(b) << b.error().text();
  return b ? *b : vl_media::audio::AudioBuffer{};
}

// Waits (a minute at most) for the engine's decode workers to end.
inline bool decoded(const Playback& playback) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(5)))
    if (playback.decoders_running() == 0) return true;
  return false;
}

struct SteppedPlayback {
  explicit SteppedPlayback(std::uint32_t buffer_frames = 480)
      : manual(std::make_shared<vl_platform::audio::ManualOutput>(buffer_frames)) {
    host->play_into(manual);
    playback = Playback::open(host, manual->clock());
  }
  // Plays `ms` of output from `from_ms` and returns what was played (interleaved stereo).
  std::vector<float> play(double from_ms, double ms) {
    manual->clear_played();
    playback.start(from_ms);
    const auto frames = static_cast<std::size_t>(ms * 48);
    std::size_t got = 0;
    while (got < frames) {
      const std::size_t n = manual->step();
      if (n == 0) break;
      got += n;
    }
    playback.stop();
    return manual->played();
  }
  std::shared_ptr<vl_platform::audio::SyntheticHost> host = std::make_shared<vl_platform::audio::SyntheticHost>();
  std::shared_ptr<vl_platform::audio::ManualOutput> manual;
  Playback playback;
};

}  // namespace vl_playback::testing
