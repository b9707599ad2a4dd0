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
                                         "-i", "pipe:0", "-af", "aresample=48000,atrim=start_sample=1024",
                                         "-c:a", "aac", "-b:a", "64k", "-ac", "1", "-ar", "48000",
                                         "-f", "ipod", "-movflags", "+empty_moov+default_base_moof",
                                         "-frag_duration", "500000", "-flush_packets", "1",
                                         "channel-2-microphone-0.m4a"};
  EXPECT_EQ(writer_args(44100, 1, "channel-2-microphone-0.m4a"), mono);
  const auto stereo = writer_args(48000, 2, "x.m4a");
  EXPECT_EQ(stereo[6], "2");
  EXPECT_EQ(stereo[8], "stereo");
  EXPECT_EQ(stereo.size(), 30u);
}

}  // namespace
}  // namespace vl_capture::audio

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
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
    writer->send_samples(tone, start + 1000.0 * s);  // past the half second kept back: written
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(writer->failure(), "ffmpeg exited with exit code: 137");
  EXPECT_TRUE(writer->end_session(process_time_ms()));
  ASSERT_TRUE(writer->start_session(dir / "next.m4a"));
  EXPECT_EQ(writer->failure(), std::nullopt);
  writer->stop();
}

// Four seconds of tone from the session's start: the writer keeps the newest half second back,
// so three and a half go to its ffmpeg. Returns once the file holds a second and a half.
void feed_four_seconds(AudioWriter& writer, const std::filesystem::path& file, double start) {
  const std::vector<float> tone = tone_second();
  for (int s = 0; s < 4; ++s) writer.send_samples(tone, start + 1000.0 * s);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (testing::number(testing::probe(file), "duration") < 1.5 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}


// The session's ffmpeg stopped (SIGSTOP) after two seconds reached it, for both kinds of audio
// recorder: the look ends it and names it within a bound far from its one-second rule (a hang
// never noticed misses it by far), the file holds what it wrote before the stop, and the session
// still ends, and the next starts clean.
TEST(AudioWriter, AStoppedFfmpegIsEndedAndWhatItWroteIsKept) {
  for (const char* component : {"MicrophoneRecorder", "SystemAudioRecorder"}) {
    SCOPED_TRACE(component);
    const auto dir = testing::fresh_folder();
    auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), component);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->start_session(dir / "hung.m4a"));
    const double start = process_time_ms();
    ASSERT_TRUE(writer->begin_session(start));
    feed_four_seconds(*writer, dir / "hung.m4a", start);
    const std::vector<pid_t> ffmpeg = testing::ffmpeg_in(dir);
    ASSERT_EQ(ffmpeg.size(), 1u);
    ::kill(ffmpeg[0], SIGSTOP);
    const auto stopped = std::chrono::steady_clock::now();
    const std::vector<float> tone = tone_second();
    for (int s = 4; !writer->failure() && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(30); ++s) {
      writer->send_samples(tone, start + 1000.0 * s);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto noticed = std::chrono::steady_clock::now() - stopped;
    EXPECT_EQ(writer->failure(), "ffmpeg was stopped");
    EXPECT_LT(noticed, std::chrono::seconds(3));
    const bool gone = testing::process_gone(ffmpeg[0]);
    if (!gone) ::kill(ffmpeg[0], SIGKILL);
    EXPECT_TRUE(gone) << "the stopped ffmpeg was left";
    EXPECT_TRUE(writer->end_session(process_time_ms()));
    // What reached it before the stop: at most three and a half seconds, but for the fragment it
    // had not closed.
    const double kept_s = testing::number(testing::probe(dir / "hung.m4a"), "duration");
    EXPECT_GE(kept_s, 1.45);
    EXPECT_LE(kept_s, 3.55);
    ASSERT_TRUE(writer->start_session(dir / "next.m4a"));
    EXPECT_EQ(writer->failure(), std::nullopt);
    writer->stop();
  }
}

// The session ends (the user's Stop) while its ffmpeg is stopped and the writer's thread waits on
// its full pipe: the end's own looks end the ffmpeg, and it returns within a bound far from both
// the one-second rule and the wait that cannot end; so does the writer's stop.
TEST(AudioWriter, AnEndDuringAHangReturnsWithinSeconds) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "MicrophoneRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "hung.m4a"));
  const double start = process_time_ms();
  ASSERT_TRUE(writer->begin_session(start));
  feed_four_seconds(*writer, dir / "hung.m4a", start);
  const std::vector<pid_t> ffmpeg = testing::ffmpeg_in(dir);
  ASSERT_EQ(ffmpeg.size(), 1u);
  ::kill(ffmpeg[0], SIGSTOP);
  const std::vector<float> tone = tone_second();
  for (int s = 4; s < 8; ++s) writer->send_samples(tone, start + 1000.0 * s);  // more than the pipe holds
  const auto asked = std::chrono::steady_clock::now();
  auto ended = std::async(std::launch::async, [&] { return writer->end_session(start + 8000); });
  // A wait that cannot end would hold the test for ever: past the bound by far, it is freed.
  if (ended.wait_for(std::chrono::seconds(60)) != std::future_status::ready) ::kill(ffmpeg[0], SIGKILL);
  const auto took = std::chrono::steady_clock::now() - asked;
  (void)ended.get();
  EXPECT_LT(took, std::chrono::seconds(5));
  const bool gone = testing::process_gone(ffmpeg[0]);
  if (!gone) ::kill(ffmpeg[0], SIGKILL);
  EXPECT_TRUE(gone) << "the stopped ffmpeg was left";
  EXPECT_GE(testing::number(testing::probe(dir / "hung.m4a"), "duration"), 1.45);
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

// Where each tone of a decoded track begins, in seconds: a loud sample after a quiet 50 ms.
std::vector<double> tone_starts(const std::vector<float>& samples) {
  std::vector<double> out;
  std::size_t quiet = 2400;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool loud = std::fabs(samples[i]) > 0.2f;
    if (loud && quiet >= 2400) out.push_back(double(i) / 48000.0);
    quiet = loud ? 0 : quiet + 1;
  }
  return out;
}

// A reader held up (the program starved) loses what the server could not keep: the samples after
// the loss are stamped where they were captured, and go there, the loss kept as silence of its
// length and named in the log. A stamp some tens of milliseconds off is no loss: it follows on,
// nothing dropped or inserted; but a chunk the stream marks as coming after a loss goes exactly
// where its stamp puts it, however near.
TEST(AudioWriter, SamplesLostWhileTheReaderWasHeldUpAreKeptAsSilenceOfTheirLength) {
  const auto dir = testing::fresh_folder();
  const RecordingLog recording_log = RecordingLog::open(dir).value();
  auto writer = AudioWriter::spawn(48000, 1, recording_log, "SystemAudioRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "lost.m4a"));
  const double start = process_time_ms();
  ASSERT_TRUE(writer->begin_session(start));
  const std::vector<float> silence(24000, 0.0f), tone = tone_second();
  writer->send_samples(tone, start);                  // 0 .. 1 s
  writer->send_samples(silence, start + 1000 + 3);    // 1 .. 1.5 s, stamped 3 ms late
  writer->send_samples(tone, start + 4500);           // 3 s lost before it
  writer->send_samples(silence, start + 5500 - 40);   // 5.5 .. 6 s, stamped 40 ms early
  writer->send_samples(tone, start + 6030, true);     // 30 ms lost, the stream says
  ASSERT_TRUE(writer->end_session(start + 7500));
  writer->stop();
  EXPECT_NEAR(testing::number(testing::probe(dir / "lost.m4a"), "duration"), 7.5, 0.05);
  const std::vector<double> starts = tone_starts(testing::samples_of(dir / "lost.m4a"));
  ASSERT_EQ(starts.size(), 3u) << ::testing::PrintToString(starts);
  EXPECT_LT(starts[0], 0.025);  // the encoder's first frame fades in
  EXPECT_NEAR(starts[1], 4.5, 0.003);
  EXPECT_NEAR(starts[2], 6.03, 0.002);
  recording_log.flush();
  const std::string log = testing::read_text(dir / kLogFileName);
  // The 3 ms of the second chunk were being taken up when the loss came: a fraction of it is in.
  EXPECT_NE(log.find("Samples were lost; silence keeps their place. gapMs=2999."), std::string::npos) << log;
  EXPECT_NE(log.find("Samples were lost; silence keeps their place. gapMs=30."), std::string::npos) << log;
  EXPECT_EQ(log.find("dropped"), std::string::npos) << log;
}

// What reaches the writer is on the disk but for the half second it holds back and the fragment
// under way: a writer killed or hung keeps all but about a second of what it was given.
TEST(AudioWriter, TheFileOnDiskLagsWhatWasRecordedByAboutASecondAtMost) {
  const auto dir = testing::fresh_folder();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(dir).value(), "MicrophoneRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(dir / "lag.m4a"));
  const double start = process_time_ms();
  ASSERT_TRUE(writer->begin_session(start));
  const std::vector<float> tone = tone_second();
  for (int s = 0; s < 4; ++s) writer->send_samples(tone, start + 1000.0 * s);
  // Only waited for: a writer that holds more back never gets there.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  double on_disk = 0;
  while ((on_disk = testing::number(testing::probe(dir / "lag.m4a"), "duration")) < 3.0 &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GE(on_disk, 3.0);
  const std::vector<pid_t> ffmpeg = testing::ffmpeg_in(dir);
  ASSERT_EQ(ffmpeg.size(), 1u);
  ::kill(ffmpeg[0], SIGKILL);
  (void)writer->end_session(start + 4000);
  writer->stop();
  EXPECT_GE(testing::number(testing::probe(dir / "lag.m4a"), "duration"), 3.0);
}

}  // namespace
}  // namespace vl_capture
