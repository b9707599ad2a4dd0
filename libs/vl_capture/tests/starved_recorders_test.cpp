// Recorders held to 1% of a core for 8 s (a cpu cgroup), as a machine busy with other work
// holds them: they are slow, not hung. None is ended, and each keeps its whole track.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cpu_cgroup.h"
#include "ffmpeg_killer.h"
#include "media_probe.h"
#include "test_folder.h"
#include "test_pattern_display.h"
#include "vl_capture/audio_writer.h"
#include "vl_capture/display_recorder.h"
#include "vl_capture/recorder_thread.h"

namespace vl_capture {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(StarvedRecorders, HeldToOnePercentOfACoreTheyRunOnAndKeepTheirTracks) {
  auto group = testing::CpuCgroup::make(1);
  if (!group) GTEST_SKIP() << group.error();
  const auto dir = testing::fresh_folder();
  const auto screen_dir = dir / "screen", sound_dir = dir / "sound";
  std::filesystem::create_directories(screen_dir);
  std::filesystem::create_directories(sound_dir);

  auto display = testing::start_test_pattern_display(screen_dir);
  ASSERT_TRUE(display) << display.error().fmt();
  auto writer = AudioWriter::spawn(48000, 1, RecordingLog::open(sound_dir).value(), "MicrophoneRecorder");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->start_session(sound_dir / "sound.m4a"));
  auto first = display->start_session(0, screen_dir);
  ASSERT_TRUE(first) << first.error().fmt();
  ASSERT_TRUE(writer->begin_session(*first));
  // The microphone's samples, a tenth of a second at a time as a device gives them.
  std::atomic<bool> sending = true;
  std::jthread device([&] {
    const std::vector<float> tenth(4800, 0.25f);
    for (int i = 0; sending; ++i) {
      writer->send_samples(tenth, *first + 100.0 * i);
      std::this_thread::sleep_until(process_start() + std::chrono::microseconds(std::int64_t((*first + 100.0 * (i + 1)) * 1000)));
    }
  });
  std::this_thread::sleep_for(2s);
  const std::vector<pid_t> screen = testing::ffmpeg_in(screen_dir), sound = testing::ffmpeg_in(sound_dir);
  ASSERT_EQ(screen.size(), 1u);
  ASSERT_EQ(sound.size(), 1u);
  ASSERT_TRUE(group->hold(screen[0]));
  ASSERT_TRUE(group->hold(sound[0]));
  const auto held = Clock::now();
  std::optional<std::string> ended, failed;
  while (!ended && !failed && Clock::now() - held < 8s) {
    ended = display->ended();
    failed = writer->failure();
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_GT(group->throttled(), 10) << "the group held nothing back";
  testing::CpuCgroup::release(screen[0]);
  testing::CpuCgroup::release(sound[0]);
  EXPECT_EQ(ended, std::nullopt);
  EXPECT_EQ(failed, std::nullopt);
  std::this_thread::sleep_for(2s);
  const double end_ms = process_time_ms();
  sending = false;
  device.join();
  auto video = display->end_session();
  ASSERT_TRUE(video) << video.error().fmt();
  EXPECT_FALSE(video->cut_short);
  ASSERT_TRUE(writer->end_session(end_ms));
  writer->stop();
  const double session_s = (end_ms - *first) / 1000;
  // Both run the session's whole length: a track ended at the hold would be 2 s.
  EXPECT_GT(testing::number(testing::probe(screen_dir / "channel-1-display-0.m3u8"), "duration"), session_s - 1);
  EXPECT_NEAR(testing::number(testing::probe(sound_dir / "sound.m4a"), "duration"), session_s, 0.1);
}

}  // namespace
}  // namespace vl_capture
