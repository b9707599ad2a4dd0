/*
 * Drives output streams on a SyntheticHost, whose default sink asks for samples in real time,
 * while a ManualOutput put in its place does so only when stepped. Against the first, a test can
 * only bound the frames taken by the time elapsed; against the second, it can compare exact
 * samples and times.
 */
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
  // The callback fills buffers while this thread sleeps, so what it counts has to be atomic.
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
  // The count is read before the clock, so the elapsed time covers at least the period in which
  // these frames were taken. For exactly 300 ms the bound below is 0.3 * 48000 + 480 = 14880
  // frames.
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
  // A capture device is refused even with the default configuration, and zero channels are refused
  // even on a proper output device.
  EXPECT_FALSE(build_output_stream(host, *host.default_input(), StreamConfig{}, none, quiet));
  EXPECT_FALSE(build_output_stream(host, *host.default_output(), StreamConfig{0, 48000, 0}, none, quiet));
}

// A stepped sink plays exactly the buffers it is stepped for, each seen at the time the clock
// shows, and keeps them in order; dropping the stream leaves only the clock moving.
TEST(AudioPlayback, TheManualSinkKeepsWhatIsPlayedOnItsOwnClock) {
  SyntheticHost host;
  auto manual = std::make_shared<ManualOutput>(4);
  host.play_into(manual);
  std::vector<std::chrono::steady_clock::time_point> seen;
  float next = 0;
  auto stream = build_output_stream(
      host, *host.default_output(), StreamConfig{2, 48000, 0},
      [&](std::span<float> samples, const CallbackInfo& info) {
        seen.push_back(info.callback);
        for (float& v : samples) v = next++;
      },
      [](const AudioError&) {});
  ASSERT_TRUE(stream) << stream.error().text();
  EXPECT_EQ(manual->step(), 0u);  // built but not played
  ASSERT_TRUE((*stream)->play());
  const auto start = manual->now();
  // The result counts frames, not samples: two buffers of 4 frames give 8, while the stereo
  // samples kept for them number 16.
  EXPECT_EQ(manual->step(2), 8u);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], start);
  EXPECT_EQ(seen[1] - seen[0], std::chrono::nanoseconds(83333));  // 4 frames at 48 kHz
  const std::vector<float> played = manual->played();
  ASSERT_EQ(played.size(), 16u);
  // The callback's counter runs on from one buffer to the next, so sample i holding the value i
  // shows that none was lost, repeated or reordered between the steps.
  for (std::size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i], float(i));
  EXPECT_EQ(manual->clock()(), manual->now());
  EXPECT_FALSE(build_output_stream(host, *host.default_output(), StreamConfig{}, nullptr, nullptr)) << "one stream at a time";
  stream->reset();
  EXPECT_FALSE(manual->has_stream());
  const auto before = manual->now();
  EXPECT_EQ(manual->step(), 0u);
  EXPECT_GT(manual->now(), before);
  EXPECT_EQ(manual->played().size(), 16u);
}

}  // namespace
}  // namespace vl_platform::audio
