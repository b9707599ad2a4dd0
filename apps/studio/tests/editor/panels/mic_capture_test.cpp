// Microphone capture over the synthetic audio host's real streams, and the capture callback's
// counters over blocks made to show their edges.
#include "app/editor/panels/mic_capture.h"
#include "app/editor/panels/mic_meter.h"
#include "app/editor/panels/microphones.h"
#include "support/live_streams.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorelle::voice {
namespace {

namespace layer = vl_platform::audio;
using namespace std::chrono_literals;

// Describes one synthetic device; the tests add faults, block length or direction to the result
// before handing it to a host.
layer::SyntheticDeviceSpec mic(std::string name, std::uint16_t channels, std::uint32_t rate, layer::SampleFormat f) {
  layer::SyntheticDeviceSpec s;
  s.name = std::move(name);
  s.config = {channels, rate, f};
  return s;
}

// The real clock, for tests that run actual streams or do not look at times. The clipping test
// passes its own clock instead.
panels::Clock steady() {
  return [] { return std::chrono::steady_clock::now(); };
}

// Polls until the capture holds `n` samples; the synthetic device delivers in real time.
bool wait_for_samples(const panels::MicCapture& c, std::size_t n) {
  // At most 3000 rounds of 10 ms, about 30 s, then false, so a device that stops delivering fails
  // the test and does not hang it.
  for (int i = 0; i < 3000; ++i) {
    {
      // The lock covers just the size check and is released before the sleep; holding it longer
      // would keep the capture from adding samples.
      std::lock_guard lock(c.capture_state->mutex);
      if (c.capture_state->buffer.captured_samples.size() >= n) return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(MicCapture, CapturesTheFirstChannelOfEachFormatAndRate) {
  struct Case {
    std::uint16_t channels;
    std::uint32_t rate;
    layer::SampleFormat format;
    std::uint64_t window_len;
  };
  // A window is 50 ms, the rate divided by 20: 48000 gives 2400 and 44100 gives 2205. A rate of 19
  // would give 0, so the length is held at 1 or more.
  const Case cases[] = {{1, 48000, layer::SampleFormat::F32, 2400},
                        {2, 44100, layer::SampleFormat::I16, 2205},
                        {2, 48000, layer::SampleFormat::F32, 2400},
                        {1, 19, layer::SampleFormat::I16, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.rate));
    layer::SyntheticHost host({mic("Mic", c.channels, c.rate, c.format)});
    auto capture = panels::start_capture(1234, std::nullopt, "Label", host, steady());
    ASSERT_TRUE(capture) << capture.error();
    EXPECT_EQ(capture->sample_rate, c.rate);
    EXPECT_EQ(capture->start_source_ms, 1234);
    EXPECT_EQ(capture->device_label, "Label");
    {
      std::lock_guard lock(capture->capture_state->mutex);
      EXPECT_EQ(capture->capture_state->buffer.window_len, c.window_len);
    }
    // A tenth of a second at the real rates, 4800 or 4410 samples. At 19 Hz that would be a single
    // sample, so two are asked for.
    const std::size_t want = c.rate < 100 ? 2 : c.rate / 10;
    ASSERT_TRUE(wait_for_samples(*capture, want));
    EXPECT_EQ(host.live_streams(), 1);
    // Stopping consumes the capture and closes its stream, which the host's count confirms right
    // after.
    const panels::CapturedTake take = panels::stop_capture(std::move(*capture));
    EXPECT_EQ(host.live_streams(), 0);
    ASSERT_GE(take.samples.size(), want);
    // A 440 Hz sine at half scale, one value per frame: the stereo frames are not mixed.
    float peak = 0;
    for (float x : take.samples) peak = std::max(peak, std::abs(x));
    EXPECT_LE(peak, 0.51f);
    // At 19 samples a second, the few values taken may all miss the sine's peaks, so its height
    // and voiced windows are checked at the real rates only.
    if (c.rate >= 44100) {
      EXPECT_GT(peak, 0.45f);
      EXPECT_GT(take.voiced_windows, 0u);
    }
    EXPECT_EQ(take.clipped_samples, 0u);
    EXPECT_EQ(take.sample_rate, c.rate);
  }
}

TEST(MicCapture, StartErrorsLeaveNothingOpen) {
  layer::SyntheticDeviceSpec i24 = mic("Deep", 1, 48000, layer::SampleFormat::I24);
  layer::SyntheticDeviceSpec no_config = mic("Broken", 1, 48000, layer::SampleFormat::F32);
  // The message is left empty here, and the expected error is a fixed text. Build and play errors,
  // in contrast, come through with their own message.
  no_config.config_error = layer::AudioError{layer::ErrorKind::DeviceNotAvailable, ""};
  layer::SyntheticDeviceSpec no_build = mic("Busy", 1, 48000, layer::SampleFormat::F32);
  no_build.build_error = layer::AudioError{layer::ErrorKind::DeviceBusy, "the device is in use"};
  layer::SyntheticDeviceSpec no_play = mic("Stuck", 1, 48000, layer::SampleFormat::F32);
  no_play.play_error = layer::AudioError{layer::ErrorKind::Other, "could not start"};
  layer::SyntheticDeviceSpec speakers = mic("Speakers", 2, 48000, layer::SampleFormat::F32);
  // An output device. It must not be picked as a microphone, even when it is the only device on
  // the host.
  speakers.flow = layer::DataFlow::Render;

  const std::pair<layer::SyntheticDeviceSpec, std::string> cases[] = {
      {i24, "unsupported microphone sample format I24"},
      {no_config, "the microphone has no usable format"},
      {no_build, "the device is in use"},
      {no_play, "could not start"},
  };
  for (const auto& [spec, text] : cases) {
    SCOPED_TRACE(spec.name);
    layer::SyntheticHost host({spec});
    auto capture = panels::start_capture(0, std::nullopt, "L", host, steady());
    ASSERT_FALSE(capture);
    EXPECT_EQ(capture.error(), text);
    // Matters most for the play error, which comes after the stream was built: the failed start
    // has to close it again.
    EXPECT_EQ(host.live_streams(), 0);
  }
  layer::SyntheticHost only_speakers({speakers});
  auto none = panels::start_capture(0, std::nullopt, "L", only_speakers, steady());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "no microphone found");
}

TEST(MicCapture, AMissingChosenDeviceFallsBackToTheDefaultInput) {
  layer::SyntheticHost host({mic("Built-in", 1, 48000, layer::SampleFormat::F32),
                             mic("USB Mic", 1, 44100, layer::SampleFormat::I16)});
  auto usb = panels::start_capture(0, vl_capture::AudioDevice{"USB Mic", "USB Mic", false}, "USB Mic", host, steady());
  ASSERT_TRUE(usb);
  // The two devices differ in rate, so the sample rate shows which one was opened.
  EXPECT_EQ(usb->sample_rate, 44100u);
  // Closes the first stream before the next capture starts; the rest of `usb` stays alive until
  // the test ends.
  usb.value().stream.reset();
  auto gone = panels::start_capture(0, vl_capture::AudioDevice{"Unplugged", "Unplugged", false}, "Unplugged", host, steady());
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->sample_rate, 48000u);  // the default input
  // The label is the one passed in, not the name of the device that stood in for it.
  EXPECT_EQ(gone->device_label, "Unplugged");
}

TEST(MicCapture, ARuntimeFaultKeepsTheCapture) {
  layer::SyntheticDeviceSpec flaky = mic("Flaky", 1, 48000, layer::SampleFormat::F32);
  // An error raised by the running stream, unlike the start errors above: the capture must still
  // deliver what it holds and stop normally.
  flaky.runtime_error = layer::AudioError{layer::ErrorKind::DeviceNotAvailable, "unplugged"};
  layer::SyntheticHost host({flaky});
  auto capture = panels::start_capture(0, std::nullopt, "Flaky", host, steady());
  ASSERT_TRUE(capture);
  ASSERT_TRUE(wait_for_samples(*capture, 4800));
  const panels::CapturedTake take = panels::stop_capture(std::move(*capture));
  EXPECT_GE(take.samples.size(), 4800u);
  EXPECT_EQ(host.live_streams(), 0);
}

// A device that delivers in 2 s blocks (as an idle PulseAudio source does) and a tone that
// sounds from 1 s to 2 s after the start: a take stopped 3 s after the start lasts those 3 s
// (not a whole number of blocks) and holds the tone where it sounded.
TEST(MicCapture, ATakeHoldsWhatWasCapturedBetweenStartAndStop) {
  layer::SyntheticDeviceSpec marked = mic("Marked", 1, 48000, layer::SampleFormat::F32);
  marked.buffer_ms = 2000;
  // Taken before the start, so the tone's limits and the stop below are measured from one fixed
  // instant, however long opening the device takes.
  const panels::Instant t0 = std::chrono::steady_clock::now();
  marked.tone_between = {t0 + 1s, t0 + 2s};
  layer::SyntheticHost host({marked});
  auto capture = panels::start_capture(0, std::nullopt, "Marked", host, steady());
  ASSERT_TRUE(capture) << capture.error();
  panels::Instant take_from;
  {
    std::lock_guard lock(capture->capture_state->mutex);
    ASSERT_TRUE(capture->capture_state->buffer.take_from);
    // The instant that sample 0 of the take stands for. It is copied out under the lock now,
    // because `stop_capture` consumes the capture later.
    take_from = *capture->capture_state->buffer.take_from;
  }
  // Waits for an absolute time, so the time spent starting is not added. At 3 s the device is in
  // the middle of its second 2 s block.
  std::this_thread::sleep_until(t0 + 3s);
  const panels::Instant stop = std::chrono::steady_clock::now();
  const panels::CapturedTake take = panels::stop_capture(std::move(*capture));
  // Turns an instant into a sample index within the take: one second after `take_from` is 48000.
  const auto at = [&](panels::Instant i) { return std::chrono::duration<double>(i - take_from).count() * 48000; };
  // The stop's own instant comes a little after `stop`: a loaded machine may delay it.
  EXPECT_GE(double(take.samples.size()), at(stop) - 1);
  // Allows half a second, 24000 samples, for a late stop. Rounding up to whole 2 s blocks would
  // give about 4 s and fail.
  EXPECT_LE(double(take.samples.size()), at(stop) + 0.5 * 48000);
  std::optional<std::size_t> first, last;
  // Finds the outermost samples above near-silence. The sine's zero crossings in between do not
  // matter, since only the first and last hits are used.
  for (std::size_t i = 0; i < take.samples.size(); ++i)
    if (std::abs(take.samples[i]) > 1e-4) {
      if (!first) first = i;
      last = i;
    }
  ASSERT_TRUE(first && last);
  EXPECT_NEAR(double(*first), at(t0 + 1s), 48);  // within a millisecond
  EXPECT_NEAR(double(*last), at(t0 + 2s), 48);
}

// A block of interleaved F32 frames.
layer::InputBuffer block(const std::vector<float>& samples) {
  // Points into `samples` without copying, so the result may be used only while the vector lives.
  // A temporary argument lasts until the end of the `capture_block` call it is written in. The
  // size counts samples, not frames.
  return {layer::SampleFormat::F32, samples.data(), samples.size()};
}

TEST(MicCapture, ClippingCountsFromTheSixteenthSample) {
  panels::Instant t = panels::Instant{} + 1h;
  // Reads `t` by reference, so each `t += 10ms` moves the time the capture sees.
  const panels::Clock clock = [&] { return t; };
  panels::CaptureBuffer b = panels::capture_buffer(48000);
  std::atomic<float> level{0};
  const std::vector<float> fifteen(15, 1.0f);
  panels::capture_block(b, level, block(fifteen), 1, clock);
  EXPECT_EQ(b.clipped_samples, 15u);
  // Clipped samples are counted from the first, but the clip time stays unset until there are 16,
  // so a few stray peaks raise no clip.
  EXPECT_FALSE(b.last_clip_at);
  t += 10ms;
  // The sixteenth, and a negative one: clipping is judged by absolute value. The count carries on
  // across blocks.
  panels::capture_block(b, level, block({-0.9995f}), 1, clock);
  EXPECT_EQ(b.clipped_samples, 16u);
  EXPECT_EQ(b.last_clip_at, t);
  t += 10ms;
  // The 0.2 does not count and 0.999 does, which puts the limit itself on the clipping side.
  panels::capture_block(b, level, block({0.2f, 0.999f}), 1, clock);
  EXPECT_EQ(b.last_clip_at, t);  // each later clip moves it on
  EXPECT_EQ(b.clipped_samples, 17u);
}

TEST(MicCapture, OnlyTheFirstChannelCountsAndTheLevelDecays) {
  const panels::Clock clock = steady();
  panels::CaptureBuffer b = panels::capture_buffer(48000);
  std::atomic<float> level{0};
  // Stereo frames: a quiet left channel, a clipping right one.
  panels::capture_block(b, level, block({0.5f, 1.0f, -0.25f, 1.0f}), 2, clock);
  EXPECT_EQ(b.captured_samples, (std::vector<float>{0.5f, -0.25f}));
  EXPECT_EQ(b.clipped_samples, 0u);
  EXPECT_FLOAT_EQ(level.load(), 0.5f);
  float expected = 0.5f;
  for (int i = 0; i < 3; ++i) {
    panels::capture_block(b, level, block({0.0f, 0.0f}), 2, clock);
    // A block quieter than the held level lowers it by a factor of 0.85 per block: 0.5, 0.425,
    // 0.36125, about 0.307.
    expected *= 0.85f;
    EXPECT_FLOAT_EQ(level.load(), expected);
  }
  panels::capture_block(b, level, block({std::nanf(""), 0.0f}), 2, clock);  // NaN never becomes the peak
  // The NaN block decays the level exactly as a silent one does.
  EXPECT_FLOAT_EQ(level.load(), expected * 0.85f);
}

TEST(MicCapture, VoicedWindowsOf50Ms) {
  const panels::Clock clock = steady();
  panels::CaptureBuffer b = panels::capture_buffer(48000);
  std::atomic<float> level{0};
  // Each fills one window at 48000 Hz. The level 0.01 counts as voiced and 0.001 does not.
  std::vector<float> loud(2400, 0.01f), quiet(2400, 0.001f);
  panels::capture_block(b, level, block(loud), 1, clock);
  panels::capture_block(b, level, block(quiet), 1, clock);
  panels::capture_block(b, level, block(std::vector<float>(2399, 0.01f)), 1, clock);
  EXPECT_EQ(b.voiced_windows, 1u);  // the last window is not full yet
  // One more sample makes 2399 + 1 = 2400 and closes the window, so windows run on across block
  // borders.
  panels::capture_block(b, level, block({0.01f}), 1, clock);
  EXPECT_EQ(b.voiced_windows, 2u);
  panels::CaptureBuffer slow = panels::capture_buffer(19);
  // Three windows of one sample each, of which the first and third are voiced.
  panels::capture_block(slow, level, block({0.01f, 0.0f, 0.01f}), 1, clock);
  EXPECT_EQ(slow.voiced_windows, 2u);  // one-sample windows
}

TEST(MicCapture, ATakeStopsGrowingAtTheLongestWavTake) {
  panels::CaptureBuffer b = panels::capture_buffer(48000);
  // Lowered from its normal value so that the limit is reached with a handful of samples.
  b.max_samples = 4;
  std::atomic<float> level{0};
  panels::capture_block(b, level, block({0.1f, 0.2f, 0.3f}), 1, steady());
  EXPECT_FALSE(b.full);
  // Three samples are held and three arrive; one fits, the other two are dropped, and the buffer
  // is marked full.
  panels::capture_block(b, level, block({0.4f, 0.5f, 0.6f}), 1, steady());
  EXPECT_TRUE(b.full);
  EXPECT_EQ(b.captured_samples.size(), 4u);
}

TEST(MicCapture, TheMenusChoices) {
  using vl_capture::AudioDevice;
  // Even with no devices the menu offers the system default.
  EXPECT_EQ(panels::microphone_choices({}), (std::vector<AudioDevice>{{"default", "System default", true}}));
  // The default entry names the device behind it, and that device also keeps its own entry further
  // down.
  EXPECT_EQ(panels::microphone_choices({{"a", "A", false}, {"b", "B", true}}),
            (std::vector<AudioDevice>{{"default", "System default (B)", true}, {"a", "A", false}, {"b", "B", true}}));
  // A device whose id is already "default" takes the place of the made-up entry: it moves to the
  // front, keeps its label and is flagged as default, so the id appears once.
  EXPECT_EQ(panels::microphone_choices({{"a", "A", false}, {"default", "Pulse default", false}}),
            (std::vector<AudioDevice>{{"default", "Pulse default", true}, {"a", "A", false}}));
  panels::set_preferred_microphone(AudioDevice{"b", "B", false});
  EXPECT_EQ(panels::preferred_microphone(), (AudioDevice{"b", "B", false}));
  // Choosing the default clears the preference instead of storing it. As the preference outlives
  // this call, it also leaves no chosen device behind for other tests.
  panels::set_preferred_microphone(AudioDevice{"default", "System default", true});
  EXPECT_FALSE(panels::preferred_microphone());
}

TEST(MicCapture, TheMeterFollowsTheSamePeakRule) {
  layer::SyntheticHost host({mic("Stereo", 2, 48000, layer::SampleFormat::I16)});
  // A name that matches no device falls back to the default input, as a capture does.
  auto m = panels::open_input_stream("Nothing by this name", host);
  ASSERT_TRUE(m);
  float level = 0;
  // Polls for up to about 30 s and stops once the level nears the half-scale sine's peak.
  for (int i = 0; i < 3000 && level < 0.45f; ++i) {
    std::this_thread::sleep_for(10ms);
    level = m->level->load();
  }
  EXPECT_NEAR(level, 0.5f, 0.05f);
  m.reset();
  EXPECT_EQ(vorelle::testing::live_streams_reaching(host, 0), 0);
  layer::SyntheticHost deep({mic("Deep", 1, 48000, layer::SampleFormat::I24)});
  // The meter refuses the same sample format as the capture and leaves no stream open.
  EXPECT_FALSE(panels::open_input_stream("default", deep));
  EXPECT_EQ(deep.live_streams(), 0);
}

}  // namespace
}  // namespace vorelle::voice
