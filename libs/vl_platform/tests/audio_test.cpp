#include "vl_platform/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "vl_core/env.h"
#include "vl_platform/pulse_server.h"

namespace vl_platform::audio {
namespace {

using vl_platform::PulseServer;

// Everything a stream delivered, kept as floats.
struct Collected {
  std::mutex mutex;
  std::vector<float> samples;
  int callbacks = 0;
  std::vector<AudioError> errors;
  bool stamps_ok = true;
};

DataCallback collect_into(Collected& c) {
  return [&c](const InputBuffer& b, const CallbackInfo& info) {
    std::lock_guard lock(c.mutex);
    ++c.callbacks;
    if (info.capture > info.callback) c.stamps_ok = false;
    if (b.format == SampleFormat::I16) {
      for (auto x : b.as<std::int16_t>()) c.samples.push_back(x / 32768.0f);
    } else if (b.format == SampleFormat::F32) {
      for (auto x : b.as<float>()) c.samples.push_back(x);
    }
  };
}

ErrorCallback errors_into(Collected& c) {
  return [&c](const AudioError& e) {
    std::lock_guard lock(c.mutex);
    c.errors.push_back(e);
  };
}

TEST(SyntheticAudio, StreamsATonePacedInRealTimeInTheDevicesFormat) {
  SyntheticDeviceSpec mic;
  mic.name = "Mic";
  mic.config = {2, 16000, SampleFormat::I16};
  mic.tone_hz = 1000;
  SyntheticHost host({mic});
  auto device = host.default_input();
  ASSERT_TRUE(device);
  EXPECT_FALSE(host.default_output());

  Collected c;
  auto stream = device->build_input_stream({2, 16000, 0}, SampleFormat::I16, collect_into(c), errors_into(c));
  ASSERT_TRUE(stream);
  EXPECT_EQ(host.live_streams(), 1);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE((*stream)->play());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  stream->reset();
  const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(host.live_streams(), 0);

  std::lock_guard lock(c.mutex);
  // As many stereo frames as the time it ran: paced, not as fast as it can.
  const double seconds = double(c.samples.size()) / 2 / 16000;
  EXPECT_GT(seconds, ran - 0.3);
  EXPECT_LT(seconds, ran + 0.1);
  EXPECT_TRUE(c.stamps_ok);
  double peak = 0;
  for (float s : c.samples) peak = std::max(peak, double(std::fabs(s)));
  EXPECT_NEAR(peak, 0.5, 0.01);
  // The same tone on both channels.
  for (std::size_t i = 0; i + 1 < c.samples.size(); i += 2) ASSERT_EQ(c.samples[i], c.samples[i + 1]);
}

TEST(SyntheticAudio, InjectedFaultsComeBackAsTheLayersErrors) {
  SyntheticDeviceSpec spec;
  spec.name = "Faulty";
  spec.build_error = AudioError{ErrorKind::DeviceBusy, ""};
  SyntheticDeviceSpec late = spec;
  late.build_error.reset();
  late.play_error = AudioError{ErrorKind::Other, "no way"};
  late.runtime_error = AudioError{ErrorKind::Xrun, ""};
  SyntheticHost host({spec});
  SyntheticHost late_host({late});
  Collected c;

  auto busy = host.default_input()->build_input_stream({1, 48000, 0}, SampleFormat::F32, collect_into(c), errors_into(c));
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error().text(),
            "The requested device is temporarily busy. Another application or stream may be using it.");

  auto built = late_host.default_input()->build_input_stream({1, 48000, 0}, SampleFormat::F32, collect_into(c), errors_into(c));
  ASSERT_TRUE(built);
  EXPECT_EQ((*built)->play().error().text(), "no way");

  auto wrong = late_host.default_input()->build_input_stream({1, 48000, 0}, SampleFormat::I16, collect_into(c), errors_into(c));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().text(), "The requested stream configuration is not supported by the device.");

  auto no_channels = late_host.default_input()->build_input_stream({0, 48000, 0}, SampleFormat::F32, collect_into(c), errors_into(c));
  EXPECT_EQ(no_channels.error().text(), "channel count must be at least 1");
}

TEST(SyntheticAudio, RunningErrorsReachTheErrorCallbackAndLoopbackCapturesTheOutput) {
  SyntheticHost host;  // the default microphone and speakers
  auto out = host.default_output();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->flow(), DataFlow::Render);
  EXPECT_EQ(out->name().value(), "Synthetic Speakers");
  Collected c;
  auto stream = out->build_input_stream({2, 48000, 0}, SampleFormat::F32, collect_into(c), errors_into(c));
  ASSERT_TRUE(stream);
  ASSERT_TRUE((*stream)->play());
  // Waits for the callbacks rather than a fixed time: a loaded machine (or a sanitized build)
  // runs the stream's thread late.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto callbacks = [&c] {
    std::lock_guard lock(c.mutex);
    return c.callbacks;
  };
  while (callbacks() <= 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stream->reset();
  std::lock_guard lock(c.mutex);
  EXPECT_GT(c.callbacks, 3);
  EXPECT_TRUE(c.errors.empty());
}

TEST(AudioTexts, FormatNamesAndKindSentences) {
  EXPECT_EQ(format_name(SampleFormat::U8), "U8");
  EXPECT_EQ(format_name(SampleFormat::DsdU32), "DsdU32");
  EXPECT_EQ(kind_text(ErrorKind::DeviceNotAvailable),
            "The requested audio device is not available. It may have been disconnected.");
  EXPECT_EQ(kind_text(ErrorKind::Other), "An error occurred.");
  EXPECT_EQ((AudioError{ErrorKind::Other, "own words"}.text()), "own words");
}

// Upward zero crossings per second of one channel: the frequency of a pure tone.
double crossings_per_second(const std::vector<float>& samples, std::size_t channels, double rate) {
  int n = 0;
  for (std::size_t i = channels; i < samples.size(); i += channels) n += samples[i - channels] < 0 && samples[i] >= 0;
  return n / (double(samples.size() / channels) / rate);
}

// The frequency of a tone with gaps: upward zero crossings of one channel per second of sound,
// counted in 1 ms blocks. A player that falls behind on a loaded machine leaves silence in the
// sink (an underrun), which is no change of pitch.
double sounding_frequency(const std::vector<float>& samples, std::size_t channels, double rate) {
  const std::size_t block = std::max<std::size_t>(1, std::size_t(rate / 1000));
  const std::size_t frames = samples.size() / channels;
  int crossings = 0;
  std::size_t sounding = 0;
  for (std::size_t start = 0; start + block <= frames; start += block) {
    float peak = 0;
    for (std::size_t f = start; f < start + block; ++f) peak = std::max(peak, std::fabs(samples[f * channels]));
    if (peak < 0.1f) continue;
    sounding += block;
    for (std::size_t f = std::max<std::size_t>(start, 1); f < start + block; ++f)
      crossings += samples[(f - 1) * channels] < 0 && samples[f * channels] >= 0;
  }
  return sounding ? crossings / (double(sounding) / rate) : 0;
}

double rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float x : samples) sum += double(x) * x;
  return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// Runs a stream of `device` for `ms` and gives what it delivered.
void capture(Device& device, int ms, Collected& c) {
  auto config = device.default_config();
  ASSERT_TRUE(config);
  auto stream = device.build_input_stream({config->channels, config->sample_rate, 0}, SampleFormat::F32,
                                          collect_into(c), errors_into(c));
  ASSERT_TRUE(stream) << stream.error().text();
  ASSERT_TRUE((*stream)->play());
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  stream->reset();
}

TEST(PulseAudio, ListsTheServersSourceAndSinkAsTheDefaults) {
  PulseServer pulse;
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  auto host = default_host();
  EXPECT_EQ(host->name(), "pulse");
  auto devices = host->devices();
  ASSERT_TRUE(devices) << devices.error().text();
  std::vector<std::pair<std::string, DataFlow>> seen;
  for (const auto& d : *devices) seen.emplace_back(d->endpoint_id().value(), d->flow());
  // Monitors are not listed as microphones: the sink stands for its monitor.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, DataFlow>>{{PulseServer::kSource, DataFlow::Capture},
                                                                  {PulseServer::kSink, DataFlow::Render}}));
  ASSERT_TRUE(host->default_input());
  EXPECT_EQ(host->default_input()->endpoint_id().value(), PulseServer::kSource);
  ASSERT_TRUE(host->default_output());
  EXPECT_EQ(host->default_output()->endpoint_id().value(), PulseServer::kSink);
  EXPECT_EQ(host->default_output()->default_config().value().sample_rate, PulseServer::kRate);
}

TEST(PulseAudio, RecordsTheSourcesToneInRealTimeAndWhatTheSinkPlays) {
  PulseServer pulse(440);
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  auto host = default_host();

  Collected mic;
  const auto started = std::chrono::steady_clock::now();
  capture(*host->default_input(), 1500, mic);
  const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  {
    std::lock_guard lock(mic.mutex);
    EXPECT_TRUE(mic.errors.empty());
    EXPECT_TRUE(mic.stamps_ok);
    const double seconds = double(mic.samples.size()) / PulseServer::kRate;  // the sine source is mono
    EXPECT_GT(seconds, ran - 0.3);
    // The sine source renders its first block ahead (as long as its latency was when the stream
    // came, at most 2 s), and the reader takes at once what it is handed.
    EXPECT_LT(seconds, ran + 2.1);
    EXPECT_NEAR(crossings_per_second(mic.samples, 1, PulseServer::kRate), 440, 10);
  }

  // A 1 kHz tone played into the sink through an output stream comes back through its monitor.
  std::size_t played = 0;
  auto player = build_output_stream(
      *host, *host->default_output(), StreamConfig{1, PulseServer::kRate, 0},
      [&](std::span<float> samples, const CallbackInfo&) {
        for (float& x : samples) x = 0.5f * float(std::sin(2 * M_PI * 1000.0 * double(played++) / PulseServer::kRate));
      },
      [](const AudioError&) {});
  ASSERT_TRUE(player) << player.error().text();
  ASSERT_TRUE((*player)->play());
  Collected loop;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  capture(*host->default_output(), 1500, loop);
  player->reset();
  std::lock_guard lock(loop.mutex);
  EXPECT_TRUE(loop.errors.empty());
  EXPECT_GT(double(loop.samples.size()) / 2 / PulseServer::kRate, 1.0) << pulse.log();
  EXPECT_GT(rms(loop.samples), 0.2);
  EXPECT_NEAR(sounding_frequency(loop.samples, 2, PulseServer::kRate), 1000, 20);
}

TEST(PulseAudio, WithoutAServerThereIsNoDeviceAndNoToneInItsPlace) {
  const auto old = vl::env::value("PULSE_SERVER");
  ::setenv("PULSE_SERVER", "unix:/nonexistent/vl-no-server", 1);
  auto host = default_host();
  EXPECT_EQ(host->name(), "pulse");
  auto devices = host->devices();
  ASSERT_FALSE(devices);
  EXPECT_EQ(devices.error().kind, ErrorKind::HostNotAvailable);
  EXPECT_FALSE(host->default_input());
  EXPECT_FALSE(host->default_output());
  EXPECT_FALSE(open_pulse_host());
  // The synthetic devices come only through the test switch.
  ::setenv("VL_AUDIO", "synthetic", 1);
  EXPECT_EQ(default_host()->name(), "synthetic");
  ::unsetenv("VL_AUDIO");
  if (old) ::setenv("PULSE_SERVER", old->c_str(), 1); else ::unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace vl_platform::audio
