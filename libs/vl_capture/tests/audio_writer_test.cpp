#include "vl_capture/audio_writer.h"

#include <gtest/gtest.h>

namespace vl_capture::audio {
namespace {

TEST(AudioAlignment, FirstChunkGetsLeadSilenceOrLosesItsEarlySamples) {
  struct Case {
    const char* name;
    double timestamp_ms, start_ms;
    std::size_t samples;
    std::uint32_t rate;
    std::uint16_t channels;
    std::optional<Alignment> expected;
  };
  const Case cases[] = {
      {"50 ms late, stereo", 1050, 1000, 9600, 48000, 2, Alignment{2400, 0}},
      {"20 ms early, mono 100 ms chunk", 980, 1000, 4800, 48000, 1, Alignment{0, 960}},
      {"ends before the start", 800, 1000, 4800, 48000, 1, std::nullopt},
      {"ends exactly at the start", 900, 1000, 4800, 48000, 1, std::nullopt},
      {"on time", 1000, 1000, 480, 48000, 1, Alignment{0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = align_first_chunk(c.timestamp_ms, c.start_ms, c.samples, c.rate, c.channels);
    ASSERT_EQ(a.has_value(), c.expected.has_value());
    if (!a) continue;
    EXPECT_EQ(a->lead, c.expected->lead);
    EXPECT_EQ(a->skip, c.expected->skip);
  }
}

TEST(AudioAlignment, TailFillsWhatIsMissingUpToTwoSeconds) {
  EXPECT_EQ(tail_frames(10000, 0, 437000, 44100), 4000u);
  EXPECT_EQ(tail_frames(10000, 0, 300000, 44100), 88200u);
  EXPECT_EQ(tail_frames(500, 1000, 0, 48000), 0u);  // an end before the start
  EXPECT_EQ(tail_frames(10000, 0, 500000, 44100), 0u);
  // An hour missing still asks for no more than two seconds.
  EXPECT_EQ(tail_frames(3.6e6, 0, 0, 48000), 96000u);
}

TEST(AudioWriterArgs, RawFloatInAtTheDevicesRateMonoAacOut) {
  const std::vector<std::string> mono = {"-y", "-f", "f32le", "-ar", "44100", "-ac", "1", "-ch_layout", "mono",
                                         "-i", "pipe:0", "-c:a", "aac", "-b:a", "64k", "-ac", "1", "-ar", "48000",
                                         "-f", "ipod", "channel-2-microphone-0.m4a"};
  EXPECT_EQ(writer_args(44100, 1, "channel-2-microphone-0.m4a"), mono);
  const auto stereo = writer_args(48000, 2, "x.m4a");
  EXPECT_EQ(stereo[6], "2");
  EXPECT_EQ(stereo[8], "stereo");
  EXPECT_EQ(stereo.size(), 22u);
}

}  // namespace
}  // namespace vl_capture::audio

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "ffmpeg_killer.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/recorder_thread.h"

namespace vl_capture {
namespace {

// One second of a 440 Hz tone at 48 kHz, mono.
std::vector<float> tone_second() {
  std::vector<float> tone(48000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(6.2831853f * 440 * i / 48000.0f);
  return tone;
}

// A first chunk a minute after the session start gets a minute of silence in front of it.
TEST(AudioWriter, LongLeadSilenceIsWrittenAndTheFileEndsAtTheSessionEnd) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "MicrophoneRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "late.m4a"));
  const double start = process_time_ms();
  const std::vector<float> tone = tone_second();
  writer->send_samples(tone, start + 60000);
  ASSERT_TRUE(writer->end_session(start + 61500));
  writer->stop();
  EXPECT_EQ(writer->start_session(dir / "again.m4a").error().fmt(), "capture: audio writer stopped");
  // 60 s of lead, 1 s of tone and 0.5 s of tail silence.
  EXPECT_NEAR(testing::number(testing::probe(dir / "late.m4a"), "duration"), 61.5, 0.1);
}

// The session's ffmpeg killed from outside: the next samples find it gone, and the writer tells
// how it ended until the next session; the session still ends, with what was written.
TEST(AudioWriter, AnFfmpegThatEndsByItselfIsToldAsItsFailure) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "MicrophoneRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "killed.m4a"));
  const double start = process_time_ms();
  ASSERT_TRUE(writer->begin_session(start));
  const std::vector<float> tone = tone_second();
  writer->send_samples(tone, start);
  EXPECT_EQ(writer->failure(), std::nullopt);
  const std::vector<pid_t> ffmpeg = testing::ffmpeg_in(dir);
  ASSERT_EQ(ffmpeg.size(), 1u);
  ::kill(ffmpeg[0], SIGKILL);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int s = 1; !writer->failure() && std::chrono::steady_clock::now() < until; ++s) {
    writer->send_samples(tone, start + 1000.0 * s);  // past the two seconds kept back: written
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(writer->failure(), "ffmpeg exited with exit code: 137");
  EXPECT_TRUE(writer->end_session(process_time_ms()));
  ASSERT_TRUE(writer->start_session(dir / "next.m4a"));
  EXPECT_EQ(writer->failure(), std::nullopt);
  writer->stop();
}

// The session's ffmpeg stopped (SIGSTOP): once a write has waited 1.5 s the look ends it,
// killed and reaped, and names it; the session still ends, and the next starts clean.
TEST(AudioWriter, AnFfmpegThatTakesNothingIsEndedAndNamed) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "MicrophoneRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "hung.m4a"));
  const double start = process_time_ms();
  ASSERT_TRUE(writer->begin_session(start));
  const std::vector<pid_t> ffmpeg = testing::ffmpeg_in(dir);
  ASSERT_EQ(ffmpeg.size(), 1u);
  ::kill(ffmpeg[0], SIGSTOP);
  const std::vector<float> tone = tone_second();
  const auto stopped = std::chrono::steady_clock::now();
  for (int s = 0; !writer->failure() && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(10); ++s) {
    writer->send_samples(tone, start + 1000.0 * s);  // past the two seconds kept back: written
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(writer->failure(), "ffmpeg took no samples for 1.5 s");
  const bool gone = testing::process_gone(ffmpeg[0]);
  if (!gone) ::kill(ffmpeg[0], SIGKILL);
  EXPECT_TRUE(gone) << "the stopped ffmpeg was left";
  EXPECT_TRUE(writer->end_session(process_time_ms()));
  ASSERT_TRUE(writer->start_session(dir / "next.m4a"));
  EXPECT_EQ(writer->failure(), std::nullopt);
  writer->stop();
}

// Samples taken while the session waits for its first picture are held; the begin time then
// drops those before it, so the file's time 0 is that instant.
TEST(AudioWriter, HeldSamplesArePlacedFromTheSessionsBegin) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "SystemAudioRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "held.m4a"));
  const double start = process_time_ms();
  const std::vector<float> silence(48000, 0.0f), tone = tone_second();
  writer->send_samples(silence, start);        // 0 .. 1 s: before the begin, dropped
  writer->send_samples(tone, start + 1000);    // 1 .. 2 s: the file's first second
  ASSERT_TRUE(writer->begin_session(start + 1000));
  ASSERT_TRUE(writer->end_session(start + 2500));
  writer->stop();
  EXPECT_NEAR(testing::number(testing::probe(dir / "held.m4a"), "duration"), 1.5, 0.05);
  // Two thirds tone at about -9 dB and a third silence: had the silence been kept in front,
  // the tone would be cut to half a second and the level lower.
  EXPECT_GT(testing::rms_level_db(dir / "held.m4a"), -12.0);
}

// A device whose samples come a second after they were captured (a sound server handing them
// over in blocks): the session's last second, sent after its end was asked, is still its own.
TEST(AudioWriter, SamplesStillComingAtTheEndAreWaitedForAsLongAsTheDeviceIsLate) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "MicrophoneRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "late-block.m4a"));
  const double now = process_time_ms();
  const std::vector<float> tone = tone_second();
  writer->send_samples(tone, now - 2000);  // captured before the session, and a second late
  const double start = now;
  ASSERT_TRUE(writer->begin_session(start));
  auto ended = writer->ask_end_session(start + 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  writer->send_samples(tone, start);  // the session's second, handed over after its end
  ASSERT_TRUE(std::move(ended).wait());
  writer->stop();
  EXPECT_NEAR(testing::number(testing::probe(dir / "late-block.m4a"), "duration"), 1.0, 0.05);
  EXPECT_GT(testing::rms_level_db(dir / "late-block.m4a"), -11.0);  // the tone, not silence
}

// On a busy machine the read of a session's first chunk can be held up, and its stamp comes
// late; the chunks after it, counted back, tell where the sound really starts.
TEST(AudioWriter, AFirstStampThatCameLateIsMendedByTheStampsAfterIt) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "SystemAudioRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "late-first.m4a"));
  const double start = process_time_ms();
  ASSERT_TRUE(writer->begin_session(start));
  const std::vector<float> silence(24000, 0.0f), tone = tone_second();
  writer->send_samples(silence, start + 40);  // captured at the start, stamped 40 ms late
  writer->send_samples(tone, start + 500);     // the tone at 0.5 s, stamped right
  ASSERT_TRUE(writer->end_session(start + 1500));
  writer->stop();
  const std::vector<float> samples = testing::samples_of(dir / "late-first.m4a");
  std::size_t onset = 0;
  while (onset < samples.size() && std::fabs(samples[onset]) < 0.2f) ++onset;
  EXPECT_NEAR(double(onset) / 48.0, 500.0, 3.0);
}

}  // namespace
}  // namespace vl_capture
