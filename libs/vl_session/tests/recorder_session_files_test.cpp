#include "vl_session/recorder_session_files.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl_session::source {
namespace {

namespace fs = std::filesystem;
using vl_recording::RecorderEntry;
using vl_recording::RecorderSession;
using vl_recording::RecordingMetadata;
using testing::write_file;

RecorderSession session(std::optional<std::string> name) {
  RecorderSession s;
  s.output_filename = std::move(name);
  return s;
}

RecorderEntry recorder(std::string type, std::vector<RecorderSession> sessions) {
  RecorderEntry r;
  r.id = "channel-" + type;
  r.type = std::move(type);
  r.sessions = std::move(sessions);
  return r;
}

TEST(RecorderSessionFiles, ResolvesEachSessionInOrder) {
  const fs::path dir = testing::fresh_folder();
  for (const char* f : {"mic-0.wav", "mic-2.wav", "mic-b.mp4", "both.m3u8", "both.mp4", "plain.m4a", "other.wav"}) {
    write_file(dir / f, "x");
  }
  write_file(dir.parent_path() / "outside.wav", "x");
  RecordingMetadata m;
  m.recorders = {
      recorder("microphone", {session("mic-0.wav"), session(std::nullopt), session("mic-2.wav")}),
      recorder("display", {session("other.wav")}),
      recorder("Microphone", {session("other.wav")}),  // case matters
      recorder("microphone", {session("mic-b.wav"),     // missing: the mp4 of its stem
                              session("both.mov"),      // missing: the playlist before the mp4
                              session("plain"),         // no full stop: the stem is the name
                              session("gone.wav"),      // nothing at all
                              session("../outside.wav")}),  // leads out of the folder
  };
  const std::vector<fs::path> want = {dir / "mic-0.wav", dir / "mic-2.wav", dir / "mic-b.mp4", dir / "both.m3u8",
                                      dir / "plain.m4a"};
  EXPECT_EQ(recorder_session_files(m, "microphone", dir), want);
  EXPECT_TRUE(recorder_session_files(m, "systemAudio", dir).empty());
}

// A paused recording: each session's file lies where the sessions before it ended, also past a
// session without a file; a session without a duration runs to the end of its file and moves
// nothing after it.
TEST(RecorderSessionFiles, SpansFollowTheSessionsBeforeThem) {
  const fs::path dir = testing::fresh_folder();
  for (const char* f : {"a-0.m4a", "a-2.m4a", "a-3.m4a", "b-0.m4a"}) write_file(dir / f, "x");
  auto timed = [](std::optional<std::string> name, double ms) {
    RecorderSession s = session(std::move(name));
    s.duration_ms = ms;
    return s;
  };
  RecordingMetadata m;
  m.recorders = {
      recorder("microphone", {timed("a-0.m4a", 3000), timed("a-1.m4a", 1000), timed("a-2.m4a", NAN),
                              timed("a-3.m4a", 2000)}),
      recorder("microphone", {timed("b-0.m4a", 500)}),  // another recorder starts at 0 again
  };
  const auto media = recorder_session_media(m, "microphone", dir);
  const auto& spans = media.spans;
  ASSERT_EQ(spans.size(), media.files.size());
  const std::pair<double, double> want[] = {{0, 3000}, {4000, INFINITY}, {4000, 2000}, {0, 500}};
  ASSERT_EQ(spans.size(), std::size(want));
  for (std::size_t i = 0; i < spans.size(); ++i) {
    EXPECT_EQ(spans[i].start_ms, want[i].first) << i;
    EXPECT_EQ(spans[i].duration_ms, want[i].second) << i;
  }
}

}  // namespace
}  // namespace vl_session::source
