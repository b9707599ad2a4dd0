// A recording cut back to its first seconds: every medium, the events and the metadata end
// there, and a failure leaves the recording as it was.

#include "vl_capture/shorten_recording.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/testing/recording_fixture.h"
#include "vl_core/testing/folder_snapshot.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_recording/folder/event_lists.h"
#include "vl_recording/folder/recording_files.h"

namespace vl_capture::import {
namespace {

namespace fs = std::filesystem;

// Finds the first recorder whose type is "display" and returns a reference into the caller's tree,
// so edits through it change `metadata` itself and it is valid only as long as `metadata` is. With
// no such recorder it throws, which fails the test at once.
vl_json::Value& display_config(vl_json::Value& metadata) {
  for (vl_json::Value& r : metadata.as_object().get("recorders")->as_array())
    if (r.find("type")->as_string() == "display") return r.as_object()["configuration"];
  throw std::runtime_error("no display recorder");
}

// A 10 s recording with sound and an HLS camera, clicks at 2 s and 8 s, parts from 0 and 7 s
// and stretches appended at 4 s and 7 s.
fs::path ten_seconds(const fs::path& dir) {
  testing::RecordingSpec spec = testing::full_recording({320, 180, 30, 10}, {true, true, true});
  spec.click_times_ms = {2000, 8000};
  const fs::path folder = testing::make_recording(dir, spec);
  auto metadata = vl_recording::import::read_metadata_json(folder);
  EXPECT_TRUE(metadata);
  vl_json::Value& config = display_config(*metadata);
  // The last part carries no startMs: a cut at 6000 ms has to drop it along with the one from
  // 7000, leaving the part from 0 alone.
  config.as_object().insert("vlParts", *vl_json::parse(R"([{"startMs":0,"rect01":[0,0,1,1]},{"startMs":7000,"rect01":[0,0,1,1]},{"rect01":[0,0,1,1]}])"));
  config.as_object().insert("vlAppended", *vl_json::parse("[[4000,3000],[7000,3000]]"));
  EXPECT_TRUE(vl_recording::import::write_metadata_json(folder, *metadata));
  return folder;
}

TEST(ShortenRecording, EveryMediumTheEventsAndTheMetadataEndAtTheNewLength) {
  const fs::path folder = ten_seconds(testing::fresh_folder() / "rec");
  ASSERT_TRUE(shorten_recording(folder, 6000));
  EXPECT_FALSE(fs::exists(folder / kTrimFolder));
  EXPECT_FALSE(fs::exists(folder / vl_recording::import::kBackupFolder));
  for (const char* file : {"channel-1-display-0.m3u8", "channel-2-microphone-0.m4a", "channel-3-systemAudio-0.m4a",
                           "channel-4-camera-0.m3u8"}) {
    SCOPED_TRACE(file);
    EXPECT_NEAR(testing::number(testing::probe(folder / file), "duration"), 6, 0.1);
  }
  // The old screen's segments past the cut are gone with their playlist.
  EXPECT_FALSE(fs::exists(folder / "channel-1-display-0-0005.m4s"));
  // A segment from before the cut stays under its old name.
  EXPECT_TRUE(fs::exists(folder / "channel-1-display-0-0003.m4s"));

  auto clicks = vl_recording::merge::read_events(folder / "mouseclicks-0.json");
  ASSERT_TRUE(clicks);
  // Each click is two events, so the four of the fixture become two: the pair at 8000 ms lies past
  // 6000.
  EXPECT_EQ(clicks->size(), 2u);  // the press and release at 2 s

  auto metadata = vl_recording::import::read_metadata_json(folder);
  ASSERT_TRUE(metadata);
  const vl_json::Value& config = display_config(*metadata);
  // The comparison is on text, and the printed form has rect01 ahead of startMs although the parts
  // were given the other way round.
  EXPECT_EQ(vl_json::print_compact(*config.find("vlParts")), R"([{"rect01":[0,0,1,1],"startMs":0}])");
  // The entry starting at 4000 ms comes through with both numbers unchanged; the one starting at
  // 7000 goes whole.
  EXPECT_EQ(vl_json::print_compact(*config.find("vlAppended")), "[[4000,3000]]");
  EXPECT_NEAR(metadata->find("sessions")->as_array()[0].find("durationMs")->as_double(), 6000, 50);
}

// Two kinds of case share the loop: lengths that leave nothing to do, which succeed, and cuts that
// break down partway, which return an error. Either way the folder must equal its earlier
// snapshot.
TEST(ShortenRecording, ALengthOutsideTheScreenOrAFailureHalfwayChangesNothing) {
  struct Case {
    const char* name;
    double keep_ms;
    std::function<void(const fs::path&)> arrange;
    bool kill_ffmpeg = false;
    // True by default, so the rows expected to succeed have to spell out both flags.
    bool fails = true;
  };
  // Swaps the screen's file name in the raw text, leaving every other byte alone. Were the name
  // absent, find would give npos and replace would throw.
  auto rename_screen = [](const fs::path& folder) {
    std::string text = testing::read_text(folder / "metadata.json");
    const std::string from = "\"channel-1-display-0.m3u8\"";
    text.replace(text.find(from), from.size(), "\"../x\"");
    std::ofstream(folder / "metadata.json", std::ios::binary | std::ios::trunc) << text;
  };
  const Case cases[] = {
      {"nothing kept", 0, {}, false, false},
      {"a negative length", -5, {}, false, false},
      {"within 1 ms of the end", 9999.5, {}, false, false},
      // The microphone as a pipe nobody writes: its cut waits on it until it is killed.
      {"ffmpeg killed", 6000,
       [](const fs::path& folder) {
         // mkfifo refuses a path that exists, so the real track goes first.
         fs::remove(folder / "channel-2-microphone-0.m4a");
         ASSERT_EQ(::mkfifo((folder / "channel-2-microphone-0.m4a").c_str(), 0644), 0);
       },
       true},
      {"metadata.json naming ../x", 6000, rename_screen},
      {"metadata.json cannot be replaced", 6000,
       [](const fs::path& folder) { fs::create_directories(folder / "metadata.tmp" / "x"); }},
  };
  const fs::path root = testing::fresh_folder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = ten_seconds(root / c.name);
    if (c.arrange) c.arrange(folder);
    // Taken after the arranging, so the damage itself counts as part of what must stay.
    const auto before = vl::testing::folder_snapshot(folder);
    std::jthread killer;
    // Started ahead of the cut, because that call blocks while ffmpeg waits on the pipe.
    if (c.kill_ffmpeg) killer = testing::kill_ffmpeg_in(folder / kTrimFolder);
    auto shortened = shorten_recording(folder, c.keep_ms);
    // Assigning an empty jthread asks the running one to stop and joins it, so it has ended before
    // the folder is compared.
    killer = {};
    EXPECT_EQ(!shortened, c.fails);
    EXPECT_EQ(vl::testing::folder_snapshot(folder), before) << (shortened ? "" : shortened.error().fmt());
  }
}

}  // namespace
}  // namespace vl_capture::import
