// A Stop while the recording's disk stalls every write (fsfreeze on a loop-mounted ext4, as a
// slow or busy disk does): the recorders can act on it only once the disk is back, and what
// they grabbed meanwhile was recorded after the Stop. Every track ends at the Stop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include "loop_disk.h"
#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/recorder.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/win.h"
#include "vl_platform/pulse_server.h"
#include "vl_platform/xvfb_server.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How far past the Stop a video may end: the few pictures ffmpeg takes to stop are kept up to
// 250 ms (a video longer than that is cut back to the Stop), and its last picture lasts a frame.
// A Stop held by the frozen disk ends seconds later.
constexpr double kStopsWithinMs = 250 + 1000.0 / 30;

TEST(FrozenDisk, AStopDuringAFreezeEndsEveryTrackAtTheStop) {
  vl_platform::XvfbServer x{"320x240x24"};
  ASSERT_TRUE(x.ok());
  vl_platform::PulseServer pulse;
  ASSERT_TRUE(pulse.ok()) << pulse.log();
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());
  auto disk = testing::LoopDisk::make(testing::fresh_folder(), 200);
  if (!disk) GTEST_SKIP() << disk.error();

  RecordingOptions o;
  o.output_dir = disk->folder() / "recording";
  o.version = "vorelle-test";
  o.target = CaptureTarget{CaptureTarget::Display{monitors.front().number}};
  o.fps = 30;
  o.microphone = "default";
  o.camera = "lavfi:testsrc=size=320x240:rate=30";
  auto recorder = Recorder::start(o, nullptr);
  ASSERT_TRUE(recorder) << recorder.error().fmt();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  ASSERT_FALSE(recorder->watch());
  ASSERT_TRUE(disk->freeze());
  const auto frozen = Clock::now();
  // The disk comes back 8 s after it stalled, whatever the Stop waits on meanwhile.
  std::jthread thaw([&] {
    std::this_thread::sleep_until(frozen + std::chrono::seconds(8));
    (void)disk->thaw();
  });
  std::this_thread::sleep_until(frozen + std::chrono::seconds(2));
  const double stopped_ms = process_time_ms();
  auto finished = Recorder::finish(std::move(*recorder));
  thaw.join();
  ASSERT_TRUE(finished) << finished.error().fmt();
  ASSERT_EQ(finished->metadata.sessions.size(), 1u);
  // The session ends at the Stop (a few pictures after it at most), not where the recorders got
  // to once the disk was back.
  const auto& session = finished->metadata.sessions[0];
  const double session_s = session.duration_ms / 1000.0;
  EXPECT_LE(session.process_time_end_ms, stopped_ms + kStopsWithinMs);
  EXPECT_GE(session.process_time_end_ms, stopped_ms - 100);

  const std::map<std::string, std::string> files{{"screen", "channel-1-display-0.m3u8"},
                                                 {"microphone", "channel-2-microphone-0.m4a"},
                                                 {"camera", "channel-3-camera-0.m3u8"}};
  ASSERT_EQ(finished->tracks.size(), files.size());
  for (const KeptTrack& track : finished->tracks) {
    SCOPED_TRACE(track.name);
    const fs::path file = o.output_dir / files.at(track.name);
    ASSERT_TRUE(track.kept_ms);
    EXPECT_EQ(testing::read_errors(file), "");
    const double seconds = testing::number(testing::probe(file), "duration");
    EXPECT_NEAR(seconds, *track.kept_ms / 1000.0, 0.01);
    EXPECT_NEAR(seconds, session_s, 0.1);
  }
}

// A chapter marker while the disk is frozen returns at once, so the Stop after it ends the
// session where it was asked for, not once the disk is back.
TEST(FrozenDisk, AMarkerDuringAFreezeDoesNotHoldTheStop) {
  vl_platform::XvfbServer x{"320x240x24"};
  ASSERT_TRUE(x.ok());
  const auto monitors = win::list_monitors();
  ASSERT_FALSE(monitors.empty());
  auto disk = testing::LoopDisk::make(testing::fresh_folder(), 200);
  if (!disk) GTEST_SKIP() << disk.error();

  RecordingOptions o;
  o.output_dir = disk->folder() / "recording";
  o.version = "vorelle-test";
  o.target = CaptureTarget{CaptureTarget::Display{monitors.front().number}};
  o.fps = 30;
  auto recorder = Recorder::start(o, nullptr);
  ASSERT_TRUE(recorder) << recorder.error().fmt();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_FALSE(recorder->watch());
  ASSERT_TRUE(disk->freeze());
  std::atomic<bool> thawed = false;
  std::jthread thaw([&] {
    std::this_thread::sleep_for(std::chrono::seconds(8));
    thawed = true;
    (void)disk->thaw();
  });
  recorder->add_marker();
  // Only detects the fault: a marker that waits on the disk returns after the thaw.
  EXPECT_FALSE(thawed) << "the marker waited on the frozen disk";
  const double stopped_ms = process_time_ms();
  auto finished = Recorder::finish(std::move(*recorder));
  thaw.join();
  ASSERT_TRUE(finished) << finished.error().fmt();
  ASSERT_EQ(finished->metadata.sessions.size(), 1u);
  EXPECT_LE(finished->metadata.sessions[0].process_time_end_ms, stopped_ms + kStopsWithinMs);
}

}  // namespace
}  // namespace vl_capture
