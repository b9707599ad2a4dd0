#include "vl_capture/audio_recorders.h"

#include <gtest/gtest.h>

#include "vl_recording/file_names.h"
#include "vl_recording/metadata/metadata_writer.h"

#include <map>
#include <thread>

#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/capture_process.h"
#include "vl_capture/discover.h"
#include "vl_capture/recorder_thread.h"
#include "vl_core/env.h"
#include "vl_platform/pulse_server.h"

namespace vl_capture {
namespace {

namespace layer = vl_platform::audio;
using testing::fresh_folder;
using testing::read_text;

TEST(AudioSamples, ConvertedToFloatAndAtMostTwoChannels) {
  const std::int16_t i16[] = {-32768, 16384};
  EXPECT_EQ(audio::to_float({layer::SampleFormat::I16, i16, 2}), (std::vector<float>{-1.0f, 0.5f}));
  const std::uint16_t u16[] = {0, 32768, 49152};
  EXPECT_EQ(audio::to_float({layer::SampleFormat::U16, u16, 3}), (std::vector<float>{-1.0f, 0.0f, 0.5f}));
  const std::int32_t i32[] = {1073741824};
  EXPECT_EQ(audio::to_float({layer::SampleFormat::I32, i32, 1}), (std::vector<float>{0.5f}));

  // Six channels: the first two of every whole frame; a partial frame is dropped.
  EXPECT_EQ(audio::reduce_channels({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 6), (std::vector<float>{1, 2, 7, 8}));
  EXPECT_EQ(audio::reduce_channels({1, 2, 3}, 6), std::vector<float>{});
  EXPECT_EQ(audio::reduce_channels({1, 2, 3}, 2), (std::vector<float>{1, 2, 3}));
  for (auto [device, writer] : {std::pair{0, 1}, {1, 1}, {2, 2}, {6, 2}})
    EXPECT_EQ(audio::writer_channels(static_cast<std::uint16_t>(device)), writer);
}

TEST(AudioSamples, StampIsTheFirstFramesProcessTime) {
  const auto t = process_start() + std::chrono::seconds(1);
  // 480 stereo frames at 48 kHz is 10 ms, the last captured 5 ms before the callback; the clock
  // at the callback does not count (the thread may have been held up after the stamp).
  const layer::CallbackInfo late{t, t - std::chrono::milliseconds(5)};
  EXPECT_DOUBLE_EQ(audio::buffer_timestamp(late, 960, 2, 48000), 985);
  // A sink's monitor hands its samples over before they are played: the capture comes after.
  const layer::CallbackInfo ahead{t, t + std::chrono::milliseconds(5)};
  EXPECT_DOUBLE_EQ(audio::buffer_timestamp(ahead, 960, 2, 48000), 995);
  EXPECT_DOUBLE_EQ(audio::buffer_timestamp(ahead, 2, 6, 48000), 1005);
}

std::shared_ptr<layer::SyntheticHost> host_with(layer::SyntheticDeviceSpec mic) {
  layer::SyntheticDeviceSpec speakers;
  speakers.name = "Speakers";
  speakers.flow = layer::DataFlow::Render;
  speakers.config = {2, 48000, layer::SampleFormat::F32};
  speakers.tone_hz = 660;
  return std::make_shared<layer::SyntheticHost>(std::vector{std::move(mic), speakers});
}

layer::SyntheticDeviceSpec mic_spec(layer::SampleFormat format) {
  layer::SyntheticDeviceSpec mic;
  mic.name = "Desk Mic";
  mic.config = {1, 44100, format};
  return mic;
}

TEST(AudioRecorders, TwoSessionsOfMicrophoneAndLoopbackHoldTheTone) {
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto host = host_with(mic_spec(layer::SampleFormat::I16));
  auto mic = MicrophoneRecorder::start(host, "Desk Mic", log);
  ASSERT_TRUE(mic) << mic.error().fmt();
  EXPECT_EQ(mic->name(), "Desk Mic");
  EXPECT_EQ(mic->id(), "Desk Mic");
  EXPECT_EQ(mic->sample_rate(), 44100u);
  auto system = SystemAudioRecorder::start(host, log);
  ASSERT_TRUE(system) << system.error().fmt();

  // Each file's own session length: ending one writer waits for its encoder, and the other
  // goes on taking samples meanwhile.
  std::map<std::string, double> lengths;
  for (std::uint64_t s = 0; s < 2; ++s) {
    const auto mic_file = vl_recording::session_file_name(2, "microphone", s, "m4a");
    const auto system_file = vl_recording::session_file_name(3, "systemAudio", s, "m4a");
    ASSERT_TRUE(mic->writer().start_session(dir / mic_file));
    const double mic_start = process_time_ms();
    ASSERT_TRUE(system->writer->start_session(dir / system_file));
    const double system_start = process_time_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const double mic_end = process_time_ms();
    ASSERT_TRUE(mic->writer().end_session(mic_end));
    const double system_end = process_time_ms();
    ASSERT_TRUE(system->writer->end_session(system_end));
    lengths[mic_file] = (mic_end - mic_start) / 1000;
    lengths[system_file] = (system_end - system_start) / 1000;
  }
  // The tone is at half scale: the meter's level follows it.
  EXPECT_NEAR(mic->input_level(), 0.5f, 0.05f);
  mic->stop();
  system->stop();
  EXPECT_EQ(host->live_streams(), 0);
  EXPECT_EQ(mic->writer().end_session(0).error().fmt(), "capture: audio writer stopped");

  for (const auto& [name, length] : lengths) {
    SCOPED_TRACE(name);
    const auto info = testing::probe(dir / name);
    EXPECT_EQ(info.at("codec_name"), "aac");
    EXPECT_EQ(info.at("sample_rate"), "48000");
    EXPECT_EQ(info.at("channels"), "1");
    EXPECT_NEAR(testing::number(info, "duration"), length, 0.15);
    // A sine at half scale is about -9 dB RMS (a stereo one mixed down to mono somewhat
    // louder); silence, or a file of lead silence only, would be far below.
    const double level = testing::rms_level_db(dir / name);
    EXPECT_GT(level, -11.0);
    EXPECT_LT(level, -4.0);
  }
  log.flush();
  const std::string text = read_text(dir / kLogFileName);
  EXPECT_NE(text.find("Microphone opened. name=\"Desk Mic\" id=Desk Mic rate=44100 channels=1"), std::string::npos);
  EXPECT_NE(text.find("System audio loopback opened. device=\"Speakers\" rate=48000 channels=2"), std::string::npos);
  EXPECT_NE(text.find("Aligned first chunk. offsetMs="), std::string::npos);
}

TEST(AudioRecorders, AStreamThatOpensTooLateIsStoppedAndNothingKeepsCapturing) {
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto spec = mic_spec(layer::SampleFormat::F32);
  spec.build_delay = std::chrono::milliseconds(400);
  auto host = host_with(spec);
  auto mic = MicrophoneRecorder::open(host, "default", log, std::chrono::milliseconds(100));
  ASSERT_FALSE(mic);
  EXPECT_EQ(mic.error().fmt(), "audio: timeout opening microphone");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(host->live_streams(), 0);
}

TEST(AudioRecorders, StartFailuresCarryTheLayersTexts) {
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto u8 = MicrophoneRecorder::start(host_with(mic_spec(layer::SampleFormat::U8)), "Desk Mic", log);
  ASSERT_FALSE(u8);
  EXPECT_EQ(u8.error().fmt(), "audio: unsupported microphone sample format U8");
  // The retry with the default device meets the same microphone.
  log.flush();
  EXPECT_NE(read_text(dir / kLogFileName).find("Microphone Desk Mic did not open (audio: unsupported microphone sample "
                                               "format U8); using the system default"),
            std::string::npos);

  auto missing = MicrophoneRecorder::open(host_with(mic_spec(layer::SampleFormat::F32)), "Nope", log,
                                          std::chrono::milliseconds(1000));
  EXPECT_EQ(missing.error().fmt(), "audio: microphone not found: Nope");

  auto busy_spec = mic_spec(layer::SampleFormat::F32);
  busy_spec.build_error = layer::AudioError{layer::ErrorKind::DeviceBusy, ""};
  auto busy = MicrophoneRecorder::start(host_with(busy_spec), "default", log);
  EXPECT_EQ(busy.error().fmt(),
            "audio: The requested device is temporarily busy. Another application or stream may be using it.");

  auto no_output = SystemAudioRecorder::start(std::make_shared<layer::SyntheticHost>(std::vector{mic_spec(layer::SampleFormat::F32)}), log);
  EXPECT_EQ(no_output.error().fmt(), "audio: no output device for system audio");

  layer::SyntheticDeviceSpec gone;
  gone.name = "Gone";
  gone.flow = layer::DataFlow::Render;
  gone.build_error = layer::AudioError{layer::ErrorKind::DeviceNotAvailable, ""};
  auto loopback = SystemAudioRecorder::start(std::make_shared<layer::SyntheticHost>(std::vector{gone}), log);
  EXPECT_EQ(loopback.error().fmt(),
            "audio: system audio: The requested audio device is not available. It may have been disconnected.");
}

}  // namespace
}  // namespace vl_capture

namespace vl_capture {
namespace {

// The real backend: the server's sine source as the microphone and its null sink's monitor as
// the system audio, recorded through the default host as the program does.
TEST(AudioRecorders, MicrophoneAndSystemAudioOfARealPulseAudioServer) {
  vl_platform::PulseServer pulse(440);
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  const auto mics = discover::list_microphones();
  ASSERT_EQ(mics.size(), 1u);
  EXPECT_TRUE(mics[0].is_default);
  const auto dir = testing::fresh_folder();
  auto log = RecordingLog::open(dir).value();
  auto mic = MicrophoneRecorder::start(mics[0].id, log);
  ASSERT_TRUE(mic) << mic.error().fmt();
  EXPECT_EQ(mic->id(), mics[0].id);
  auto system = SystemAudioRecorder::start(log);
  ASSERT_TRUE(system) << system.error().fmt();
  const auto mic_file = dir / vl_recording::session_file_name(2, "microphone", 0, "m4a");
  const auto system_file = dir / vl_recording::session_file_name(3, "systemAudio", 0, "m4a");
  // Each step's error and the recording's log go with a failure: this runs beside every other
  // test of a CI run, where a fault may show only once.
  const auto log_text = [&] {
    log.flush();
    return read_text(dir / kLogFileName);
  };
  const auto done = [&](const vl::Result<void, RecordingError>& r, const char* step) {
    if (r) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << step << ": " << r.error().fmt() << "\n" << log_text();
  };
  ASSERT_TRUE(done(mic->writer().start_session(mic_file), "microphone start"));
  ASSERT_TRUE(done(system->writer->start_session(system_file), "system audio start"));
  const double start = process_time_ms();
  ASSERT_TRUE(done(mic->writer().begin_session(start), "microphone begin"));
  ASSERT_TRUE(done(system->writer->begin_session(start), "system audio begin"));
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  // Both files end at one instant, as the Recorder ends them: each writer is told before either
  // is waited for.
  const double end = process_time_ms();
  auto mic_ended = mic->writer().ask_end_session(end);
  auto system_ended = system->writer->ask_end_session(end);
  ASSERT_TRUE(done(std::move(mic_ended).wait(), "microphone end"));
  ASSERT_TRUE(done(std::move(system_ended).wait(), "system audio end"));
  mic->stop();
  system->stop();
  for (const auto& file : {mic_file, system_file}) {
    SCOPED_TRACE(file.filename().string() + "\n" + log_text());
    const auto info = testing::probe(file);
    EXPECT_EQ(info.at("codec_name"), "aac");
    EXPECT_NEAR(testing::number(info, "duration"), (end - start) / 1000, 0.05);
  }
  EXPECT_GT(testing::rms_level_db(mic_file), -20.0) << log_text();  // the sine source's tone
  EXPECT_LT(testing::rms_level_db(system_file), -60.0) << log_text();  // nothing plays into the sink
}

// Without a sound server the program finds no microphone and records none: no tone stands in.
TEST(AudioRecorders, WithoutASoundServerThereIsNoMicrophoneAndNoSystemAudio) {
  const auto old = vl::env::value("PULSE_SERVER");
  ::setenv("PULSE_SERVER", "unix:/nonexistent/vl-no-server", 1);
  EXPECT_TRUE(discover::list_microphones().empty());
  const auto dir = testing::fresh_folder();
  auto log = RecordingLog::open(dir).value();
  EXPECT_EQ(MicrophoneRecorder::start("default", log).error().fmt(), "audio: microphone not found: default");
  EXPECT_EQ(SystemAudioRecorder::start(log).error().fmt(), "audio: no output device for system audio");
  if (old) ::setenv("PULSE_SERVER", old->c_str(), 1); else ::unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace vl_capture
