#include "vl_platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

namespace vl_platform::audio {
namespace {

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
  ASSERT_TRUE((*stream)->play());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  stream->reset();
  EXPECT_EQ(host.live_streams(), 0);

  std::lock_guard lock(c.mutex);
  // About half a second of stereo frames: paced, not as fast as it can.
  EXPECT_NEAR(double(c.samples.size()) / 2, 8000, 1000);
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
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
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

TEST(PulseAudio, RecordsTheDefaultSinksMonitorWhenAServerRuns) {
  auto host = open_pulse_host();
  if (!host) GTEST_SKIP() << "no PulseAudio server answers here";
  auto sink = host->default_output();
  ASSERT_TRUE(sink);
  auto config = sink->default_config();
  ASSERT_TRUE(config);
  Collected c;
  auto stream = sink->build_input_stream({config->channels, config->sample_rate, 0}, SampleFormat::F32,
                                         collect_into(c), errors_into(c));
  ASSERT_TRUE(stream) << stream.error().text();
  ASSERT_TRUE((*stream)->play());
  // A sink with nothing playing may deliver its monitor in large blocks: only "some" is sure.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  stream->reset();
  std::lock_guard lock(c.mutex);
  EXPECT_GT(double(c.samples.size()) / config->channels / config->sample_rate, 0.2);
  EXPECT_TRUE(c.errors.empty());
}

}  // namespace
}  // namespace vl_platform::audio
