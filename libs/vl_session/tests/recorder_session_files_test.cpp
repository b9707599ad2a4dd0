#include "vl_session/recorder_session_files.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vl_session::source
