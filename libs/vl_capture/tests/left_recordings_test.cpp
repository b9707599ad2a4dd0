// The recordings a killed program left: which are found at the program's start, and how the
// session that ran at the kill is ended. The recording itself is killed in killed_recording_test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_folder.h"
#include "vl_capture/finish_reserve.h"
#include "vl_capture/left_recordings.h"
#include "vl_capture/session_under_way.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;

// A recording with input, a display, a microphone and a camera: one session that ended (2 s),
// then `last`, which the recorder noted as it began.
RecordingInfo two_sessions(SessionSpan last) {
  RecordingInfo info;
  info.capture_keystrokes = false;
  info.bounds = {0, 0, 320, 240};
  info.audio = {{"default", "microphone", 2}};
  info.camera = CameraChannel{"lavfi:testsrc", 3};
  info.sessions = {{0, 1000, 3000, 1'700'000'001'000, 1'700'000'003'000}, last};
  return info;
}
constexpr SessionSpan kNoted{1, 5000, 5000, 1'700'000'005'000, 1'700'000'005'000};

void write_playlist(const fs::path& file, const std::vector<const char*>& durations) {
  std::ofstream out(file);
  out << "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-MAP:URI=\"init.mp4\"\n";
  for (const char* d : durations) out << "#EXTINF:" << d << ",\nsegment.m4s\n";
  out << "#EXT-X-ENDLIST\n";
}

TEST(SessionUnderWay, EndsWhereTheVideoEndsOrIsDroppedWithoutOne) {
  const struct Case {
    const char* name;
    const char* state;
    SessionSpan last;
    std::vector<const char*> video;  // the second session's display segments; none: no playlist
    SessionUnderWay expected;
    std::optional<double> last_ms;  // the second session's length after; none: dropped
  } cases[] = {
      {"killed in the second session", "partial", kNoted, {"2.000000", "0.500000"}, SessionUnderWay::Ended, 2500},
      {"killed before a whole segment", "partial", kNoted, {}, SessionUnderWay::Dropped, std::nullopt},
      {"killed during the finish", "partial", {1, 5000, 6200, 1'700'000'005'000, 1'700'000'006'200}, {"2.000000"},
       SessionUnderWay::None, 1200},
      {"finished", "complete", kNoted, {"2.000000"}, SessionUnderWay::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testing::fresh_folder();
    if (!c.video.empty()) write_playlist(folder / "channel-1-display-1.m3u8", c.video);
    vl_recording::RecordingMetadata m = vl_recording::metadata::metadata_record(two_sessions(c.last), c.state);
    const vl_recording::RecordingMetadata before = m;
    EXPECT_EQ(end_session_under_way(m, folder), c.expected);
    ASSERT_EQ(m.sessions.size(), c.last_ms ? 2u : 1u);
    EXPECT_EQ(m.sessions[0], before.sessions[0]);
    for (const vl_recording::RecorderEntry& e : m.recorders) {
      SCOPED_TRACE(e.id);
      if (e.type == "cursor") continue;  // records no session
      ASSERT_EQ(e.sessions.size(), m.sessions.size());
      if (!c.last_ms) continue;
      const vl_recording::RecorderSession& s = e.sessions[1];
      EXPECT_EQ(s.duration_ms, *c.last_ms);
      EXPECT_EQ(s.process_time_end_ms, s.process_time_start_ms + *c.last_ms);
      EXPECT_EQ(s.unix_end_ms, s.unix_start_ms + *c.last_ms);
    }
    if (c.last_ms) {
      EXPECT_EQ(m.sessions[1].duration_ms, *c.last_ms);
      EXPECT_EQ(m.sessions[1].unix_end_ms, m.sessions[1].unix_start_ms + *c.last_ms);
    }
  }
}

// A recording folder of ours, its metadata written as the recorder writes it.
fs::path recording_folder(const fs::path& dir, const RecordingInfo& info = two_sessions(kNoted)) {
  fs::create_directories(dir);
  EXPECT_TRUE(vl_recording::metadata::write_metadata(info, dir, "partial"));
  return dir;
}

// A folder with a reserve no program holds is found; one that a recording holds is not; one
// without a reserve (left during its finish) only when no program records; a folder that is no
// recording of ours never.
TEST(LeftRecordings, FoundWhenNoProgramHoldsThem) {
  const fs::path recordings = testing::fresh_folder();
  const fs::path running = recording_folder(recordings / "running");
  auto held = FinishReserve::hold(running, 1 << 16);
  ASSERT_TRUE(held);
  const fs::path left = recording_folder(recordings / "left");
  std::ofstream(left / kFinishReserveName) << "room";
  const fs::path finishing = recording_folder(recordings / "finishing");
  fs::create_directories(recordings / "other");
  std::ofstream(recordings / "other" / kFinishReserveName) << "room";

  EXPECT_EQ(find_left_recordings(recordings, false), std::vector<fs::path>{left});
  EXPECT_EQ(find_left_recordings(recordings, true), (std::vector<fs::path>{finishing, left}));
  EXPECT_TRUE(fs::exists(left / kFinishReserveName)) << "finding is not mending";
  EXPECT_TRUE(find_left_recordings(recordings / "none", true).empty());
}

// Kept: the reserve removed, the session under way ended in metadata.json (and its raw copy),
// the recorded time and the log's markers told. A recording whose only session kept no picture
// is not kept.
TEST(LeftRecordings, KeptWithTheSessionUnderWayAndTheLoggedMarkers) {
  const fs::path folder = recording_folder(testing::fresh_folder() / "left");
  std::ofstream(folder / kFinishReserveName) << "room";
  write_playlist(folder / "channel-1-display-1.m3u8", {"2.000000", "1.250000"});
  std::ofstream(folder / "zavodarozive.log")
      << "2027-01-01T10:15:23.000+0000 notice   [Recorder] Session 0 started. processTimeStartMs=1000\n"
         "2027-01-01T10:15:24.500+0000 notice   [Recorder] Marker added at 1500 ms\n"
         "2027-01-01T10:15:29.000+0000 notice   [Recorder] Marker added at 3250.5 ms\n"
         "2027-01-01T10:15:29.000+0000 notice   [Other] Marker added at 9 ms\n";

  const std::optional<LeftRecording> kept = keep_left_recording(folder);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->folder, folder);
  EXPECT_EQ(kept->kept_ms, 2000 + 3250);
  EXPECT_EQ(kept->markers, (std::vector<double>{1500, 3250.5}));
  EXPECT_FALSE(fs::exists(folder / kFinishReserveName));
  auto m = vl_recording::load_recording_metadata(folder);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->state, "partial");
  ASSERT_EQ(m->sessions.size(), 2u);
  EXPECT_EQ(m->sessions[1].duration_ms, 3250);
  EXPECT_EQ(testing::read_text(folder / "metadata-raw.json"), testing::read_text(folder / "metadata.json"));

  RecordingInfo only_noted = two_sessions(kNoted);
  only_noted.sessions = {{0, 1000, 1000, 1'700'000'001'000, 1'700'000'001'000}};
  const fs::path empty = recording_folder(testing::fresh_folder() / "empty", only_noted);
  EXPECT_FALSE(keep_left_recording(empty));
}

}  // namespace
}  // namespace vl_capture
