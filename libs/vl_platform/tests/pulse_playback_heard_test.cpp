// Through a PulseAudio server of the test's own: a click played into its sink is heard, on the
// sink's monitor as the recording side stamps it, when its buffer was told it would be, not
// when the buffer was filled (the server holds tens of milliseconds queued before it).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "vl_platform/audio.h"
#include "vl_platform/pulse_server.h"

namespace vl_platform::audio {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

TEST(PulsePlayback, ABufferIsHeardWhenItWasToldItWouldBe) {
  PulseServer::Options options;
  options.monitor_as_microphone = true;
  PulseServer pulse(options);
  if (!pulse.ok()) GTEST_SKIP() << "no PulseAudio server";
  ASSERT_TRUE(pulse.await_short_blocks()) << pulse.log();
  auto host = open_pulse_host();
  ASSERT_TRUE(host);

  constexpr std::uint32_t kRate = PulseServer::kRate;
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<Clock::time_point> onset;  // the click's first frame on the monitor
  auto monitor = host->default_input()->build_input_stream(
      StreamConfig{1, kRate, 0}, SampleFormat::F32,
      [&](const InputBuffer& buffer, const CallbackInfo& info) {
        const auto samples = buffer.as<float>();
        for (std::size_t i = 0; i < samples.size(); ++i) {
          if (std::fabs(samples[i]) < 0.25f) continue;
          const auto before_last = std::chrono::duration<double>(double(samples.size() - 1 - i) / kRate);
          std::lock_guard lock(mutex);
          if (!onset) onset = info.capture - std::chrono::duration_cast<Clock::duration>(before_last);
          changed.notify_all();
          return;
        }
      },
      [](const AudioError&) {});
  ASSERT_TRUE(monitor) << monitor.error().text();
  ASSERT_TRUE((*monitor)->play());

  // Silence for a second, so the stream's queue and the server's timing have settled; then one
  // buffer of full scale.
  int buffers = 0;
  std::optional<CallbackInfo> click;
  auto speaker = build_output_stream(
      *host, *host->default_output(), StreamConfig{1, kRate, 0},
      [&](std::span<float> samples, const CallbackInfo& info) {
        if (++buffers != 100) return;
        std::fill(samples.begin(), samples.end(), 0.9f);
        std::lock_guard lock(mutex);
        click = info;
      },
      [](const AudioError&) {});
  ASSERT_TRUE(speaker) << speaker.error().text();
  ASSERT_TRUE((*speaker)->play());

  std::unique_lock lock(mutex);
  ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return onset.has_value(); })) << "the click was never heard";
  ASSERT_TRUE(click);
  ASSERT_TRUE(click->heard) << "the buffer was not told when it would be heard";
  std::printf("heard %+.1f ms from when it was told, %+.1f ms from when it was filled\n",
              ms_between(*click->heard, *onset), ms_between(click->callback, *onset));
  // The recording side's stamps hold to a few milliseconds; the queue before the buffer is
  // tens of them.
  EXPECT_NEAR(ms_between(*click->heard, *onset), 0, 10)
      << "filled " << ms_between(click->callback, *onset) << " ms before it was heard";
}

}  // namespace
}  // namespace vl_platform::audio
