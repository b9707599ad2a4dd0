// Through a PulseAudio server of the test's own: a click played into its sink is heard, on the
// sink's monitor as the recording side stamps it, when its buffer was told it would be, not
// when the buffer was filled (the server holds tens of milliseconds queued before it).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "vl_platform/audio.h"
#include "vl_platform/pulse_server.h"

namespace vl_platform::audio {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The monitor's stamps hold to about one of the sink's blocks (10 ms, and a little more on a busy
// machine): its timing is sampled at some point of the block under way. The queue the server
// holds before a buffer is several blocks, so a buffer told right is heard nearer its told time
// than its fill time by far; one stamped when it was filled is off by the whole queue. A few
// clicks are judged by their middle one.
TEST(PulsePlayback, ABufferIsHeardWhenItWasToldItWouldBe) {
  PulseServer::Options options;
  options.monitor_as_microphone = true;
  PulseServer pulse(options);
  if (!pulse.ok()) GTEST_SKIP() << "no PulseAudio server";
  ASSERT_TRUE(pulse.await_short_blocks()) << pulse.log();
  auto host = open_pulse_host();
  ASSERT_TRUE(host);

  constexpr std::uint32_t kRate = PulseServer::kRate;
  constexpr int kClicks = 5;
  // A click heard again within this is the same click, spread over two of the monitor's buffers.
  constexpr auto kSameClick = 200ms;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Clock::time_point> onsets;  // each click's first frame on the monitor
  std::optional<Clock::time_point> last_loud;
  auto monitor = host->default_input()->build_input_stream(
      StreamConfig{1, kRate, 0}, SampleFormat::F32,
      [&](const InputBuffer& buffer, const CallbackInfo& info) {
        const auto samples = buffer.as<float>();
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < samples.size(); ++i) {
          if (std::fabs(samples[i]) < 0.25f) continue;
          const auto before_last = std::chrono::duration<double>(double(samples.size() - 1 - i) / kRate);
          const auto at = info.capture - std::chrono::duration_cast<Clock::duration>(before_last);
          if (!last_loud || at - *last_loud > kSameClick) onsets.push_back(at);
          last_loud = at;
        }
        changed.notify_all();
      },
      [](const AudioError&) {});
  ASSERT_TRUE(monitor) << monitor.error().text();
  ASSERT_TRUE((*monitor)->play());

  // Silence for a second, so the stream's queue and the server's timing have settled; then a
  // buffer of full scale every 530 ms (not a whole number of blocks).
  int buffers = 0;
  std::vector<CallbackInfo> clicks;
  auto speaker = build_output_stream(
      *host, *host->default_output(), StreamConfig{1, kRate, 0},
      [&](std::span<float> samples, const CallbackInfo& info) {
        ++buffers;
        if (buffers < 100 || (buffers - 100) % 53 != 0 || (buffers - 100) / 53 >= kClicks) return;
        std::fill(samples.begin(), samples.end(), 0.9f);
        std::lock_guard lock(mutex);
        clicks.push_back(info);
      },
      [](const AudioError&) {});
  ASSERT_TRUE(speaker) << speaker.error().text();
  ASSERT_TRUE((*speaker)->play());

  std::unique_lock lock(mutex);
  ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return onsets.size() >= kClicks; }))
      << onsets.size() << " of " << kClicks << " clicks were heard";
  ASSERT_EQ(clicks.size(), std::size_t(kClicks));
  std::vector<double> from_told;
  std::vector<double> queued;  // what the buffer was told of the queue before it
  for (int i = 0; i < kClicks; ++i) {
    ASSERT_TRUE(clicks[i].heard) << "the buffer was not told when it would be heard";
    from_told.push_back(ms_between(*clicks[i].heard, onsets[i]));
    queued.push_back(ms_between(clicks[i].callback, *clicks[i].heard));
    std::printf("click %d heard %+.1f ms from when it was told, %+.1f ms from when it was filled\n", i,
                from_told.back(), ms_between(clicks[i].callback, onsets[i]));
  }
  const auto middle = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double queue = middle(queued);
  EXPECT_GT(queue, 20) << "the server holds tens of milliseconds before a buffer";
  EXPECT_LT(std::fabs(middle(from_told)), queue / 2) << "the middle click, with " << queue << " ms queued before it";
}

}  // namespace
}  // namespace vl_platform::audio
