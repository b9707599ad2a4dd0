#include "vl_platform/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vl_platform::audio {
namespace {

TEST(AudioPlayback, TheSyntheticSinkAsksForSamplesNoFasterThanTheyPlay) {
  SyntheticHost host;
  std::shared_ptr<Device> speakers = host.default_output();
  ASSERT_TRUE(speakers);
  std::atomic<std::size_t> frames{0};
  std::atomic<bool> stereo{true};
  const auto start = std::chrono::steady_clock::now();
  auto stream = build_output_stream(
      host, *speakers, StreamConfig{2, 48000, 0},
      [&](std::span<float> samples, const CallbackInfo&) {
        if (samples.size() % 2 != 0) stereo = false;
        frames += samples.size() / 2;
      },
      [](const AudioError&) {});
  ASSERT_TRUE(stream) << stream.error().text();
  ASSERT_TRUE((*stream)->play());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::size_t taken = frames.load();
  const double elapsed_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stream->reset();
  EXPECT_TRUE(stereo.load());
  EXPECT_GT(taken, 0u);
  // Paced like a sound card: never more than the time passed plus the buffer being filled.
  EXPECT_LE(double(taken), elapsed_s * 48000 + 480);
}

TEST(AudioPlayback, RefusesCaptureDevicesAndBadConfigurations) {
  SyntheticHost host;
  auto none = [](std::span<float>, const CallbackInfo&) {};
  auto quiet = [](const AudioError&) {};
  EXPECT_FALSE(build_output_stream(host, *host.default_input(), StreamConfig{}, none, quiet));
  EXPECT_FALSE(build_output_stream(host, *host.default_output(), StreamConfig{0, 48000, 0}, none, quiet));
}

}  // namespace
}  // namespace vl_platform::audio
