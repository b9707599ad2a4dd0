// The shared recording fixtures hold what their metadata names, at the asked size and length:
// the join, append and shortening tests measure their results against them.

#include "vl_capture/testing/recording_fixture.h"

#include <gtest/gtest.h>

#include "media_probe.h"
#include "test_folder.h"
#include "vl_recording/metadata.h"

namespace vl_capture::testing {
namespace {

namespace fs = std::filesystem;

TEST(RecordingFixture, EveryNamedMediumIsThereAtTheScreensLength) {
  struct Case {
    ScreenVideo screen;
    RecordingSounds with;
    CameraFile camera;
  };
  // The screen alone, then with all three extras, then with two of them and the camera in the
  // other file format.
  const Case cases[] = {
      {{320, 180, 30, 2}, {}, CameraFile::Hls},
      {{480, 300, 25, 3}, {true, true, true}, CameraFile::Hls},
      {{320, 180, 30, 2}, {true, false, true}, CameraFile::Mp4},
  };
  const fs::path root = fresh_folder();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    RecordingSpec spec = full_recording(c.screen, c.with);
    spec.camera_file = c.camera;
    // The number goes up only here, so the trace above and the folder name agree for each case.
    const fs::path dir = make_recording(root / std::to_string(n++), spec);
    auto metadata = vl_recording::load_recording_metadata(dir);
    ASSERT_TRUE(metadata);
    std::vector<std::string> media;
    for (const auto& recorder : metadata->recorders) {
      // A session without an output file adds nothing to the list.
      for (const auto& session : recorder.sessions)
        if (session.output_filename) media.push_back(*session.output_filename);
    }
    // The screen is always there and each flag counts as 0 or 1: the three cases give 1, 4 and 3
    // files. A wrong count ends the test, as the checks below rely on the list.
    ASSERT_EQ(media.size(), 1u + c.with.microphone + c.with.system_audio + c.with.camera);
    for (const std::string& file : media) {
      SCOPED_TRACE(file);
      ASSERT_TRUE(fs::is_regular_file(dir / file));
      // Probed lengths may be slightly off the asked one, since media ends on whole frames or
      // audio packets; the length in the metadata is compared without this margin below.
      EXPECT_NEAR(number(probe(dir / file), "duration"), c.screen.seconds, 0.1);
    }
    const auto screen = probe(dir / "channel-1-display-0.m3u8");
    EXPECT_EQ(number(screen, "width"), c.screen.width);
    EXPECT_EQ(number(screen, "height"), c.screen.height);
    EXPECT_DOUBLE_EQ(metadata->sessions.at(0).duration_ms, c.screen.seconds * 1000);
    // Cursor and mouse files are not part of the media counted above, so they are looked up by
    // name.
    EXPECT_TRUE(fs::is_regular_file(dir / "cursors" / "arrow.png"));
    EXPECT_TRUE(fs::is_regular_file(dir / "cursors.json"));
    EXPECT_TRUE(fs::is_regular_file(dir / "mousemoves-0.json"));
  }
}

}  // namespace
}  // namespace vl_capture::testing
