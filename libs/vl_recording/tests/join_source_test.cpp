/*
 * Checks how a recording folder is loaded as one side of a join, from its metadata.json and a
 * probe of its screen video. Each test writes metadata into a fresh folder, loads it with a fake
 * probe and compares the fields of the result. The failure cases also count probe calls, since a
 * video should be probed only once the metadata has named a usable file. Later tests cover lists
 * in the screen recorder's configuration and the lookup of the other recorders' media files.
 */
#include "vl_recording/folder/join_source.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vl_recording::merge {
namespace {

namespace fs = std::filesystem;

// Stands in for ffprobe, whose reading has its own tests: a 2560x1440 video of 10 s for every
// file but "unreadable.m3u8". Counts its calls.
struct FakeScreenProbe {
  int calls = 0;
  // The returned function holds a pointer to this object, so the fake must outlive it. It looks at
  // the file name alone, which lets most tests name a video without creating it.
  ScreenProbe probe() {
    return [this](const fs::path& file) -> vl::Result<ScreenVideo, RecordingError> {
      ++calls;
      if (file.filename() == "unreadable.m3u8") return vl::Err(RecordingError::invalid_config("not a video"));
      return ScreenVideo{10000, 30, 2560, 1440};
    };
  }
};

// Uses EXPECT rather than ASSERT because ASSERT can't be used in a function that returns a value.
fs::path recording_with(std::string_view name, std::string_view metadata) {
  const fs::path dir = fresh_folder(name);
  EXPECT_TRUE(write_test_file(dir / "metadata.json", metadata));
  return dir;
}

// The session text is pasted between the list's brackets, so an empty string gives no sessions and
// two objects separated by a comma give two.
std::string screen_with(std::string_view session, std::string_view configuration = "{}") {
  return R"({"recorders": [{"id": "channel-1-display", "type": "display", "configuration": )" +
         std::string(configuration) + R"(, "sessions": [)" + std::string(session) + "]}]}";
}

TEST(JoinSource, FailuresNameWhatIsMissingAndProbeOnlyAReadableScreen) {
  struct Case {
    std::string metadata;  // empty: no metadata.json
    std::string error;
    int probes;
  };
  // Expected whenever the screen recorder doesn't have exactly one session, which includes a
  // missing or empty list.
  const std::string paused = "invalid configuration: a recording that was paused and resumed cannot be joined yet";
  // Expected when the file name isn't a string, climbs out of the folder with "..", or is an
  // absolute path. These are refused before the probe runs.
  const std::string no_file = "invalid configuration: the screen video has no file";
  const Case cases[] = {
      {"{", "JSON: ", 0},
      {R"({"recorders": [{"type": "camera", "sessions": [{"outputFilename": "c.m3u8"}]}]})",
       "invalid configuration: the recording has no screen video", 0},
      {R"({"recorders": {"type": "display"}})", "invalid configuration: the recording has no screen video", 0},
      {R"({"recorders": [{"type": "display"}]})", paused, 0},
      {screen_with(""), paused, 0},
      {screen_with(R"({"outputFilename": "a.m3u8"}, {"outputFilename": "b.m3u8"})"), paused, 0},
      {screen_with(R"({"outputFilename": 3})"), no_file, 0},
      {screen_with(R"({"outputFilename": "../x.m3u8"})"), no_file, 0},
      {screen_with(R"({"outputFilename": "/tmp/x.m3u8"})"), no_file, 0},
      {screen_with(R"({"outputFilename": "unreadable.m3u8"})"), "invalid configuration: not a video", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metadata);
    // The counter gives each case a folder of its own.
    const fs::path dir = recording_with("join_source_fail_" + std::to_string(n++), c.metadata);
    FakeScreenProbe fake;
    auto source = load_join_source(dir, fake.probe());
    ASSERT_FALSE(source);
    // rfind with position 0 matches only at the start, so this tests a prefix. The rest of a JSON
    // error's wording is left open.
    EXPECT_EQ(source.error().fmt().rfind(c.error, 0), 0u) << source.error().fmt();
    EXPECT_EQ(fake.calls, c.probes);
  }
  const fs::path none = fresh_folder("join_source_none");
  FakeScreenProbe fake;
  auto missing = load_join_source(none, fake.probe());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().fmt().rfind("I/O error at " + (none / "metadata.json").string() + ": ", 0), 0u);
}

TEST(JoinSource, ScreenAreaFallsBackFromBoundsToCropToTheWholeVideo) {
  struct Case {
    std::string type, session, configuration;
    Rect area;
  };
  // Bounds win over the crop when both are usable. A width of 0 or a string makes the bounds
  // unusable, and a width of -1 does the same for the crop, which may be a list or an object. With
  // neither left, the area is the probed video size, 2560x1440.
  const Case cases[] = {
      {"display", R"("bounds": {"x": 5, "y": 6, "width": 1280, "height": 720})", R"({"cropRect": [1, 2, 3, 4]})",
       {5, 6, 1280, 720}},
      {"window", R"("bounds": {"x": 0, "y": 0, "width": 0, "height": 900})",
       R"({"cropRect": {"x": 10, "y": 20, "width": 1280, "height": 720}})", {10, 20, 1280, 720}},
      {"display", R"("bounds": "wide")", R"({"cropRect": [0, 0, -1, 5]})", {0, 0, 2560, 1440}},
      {"display", R"("x": 1)", "null", {0, 0, 2560, 1440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    // A cursor recorder comes first in the list, so the screen has to be found by its type,
    // "display" or "window", and not by position.
    const fs::path dir = recording_with(
        "join_source_area", R"({"recorders": [{"type": "cursor", "sessions": [{}]}, {"type": ")" + c.type +
                                R"(", "configuration": )" + c.configuration +
                                R"(, "sessions": [{"outputFilename": "s.m3u8", "processTimeStartMs": 1000, )" +
                                c.session + "}]}]}");
    FakeScreenProbe fake;
    auto source = load_join_source(dir, fake.probe());
    ASSERT_TRUE(source) << source.error().fmt();
    EXPECT_EQ(source->screen_rect, c.area);
    EXPECT_EQ(source->screen_file, "s.m3u8");
    EXPECT_EQ(source->video, (ScreenVideo{10000, 30, 2560, 1440}));
    EXPECT_EQ(source->session_start_ms, 1000);
    EXPECT_EQ(source->folder, dir);
    EXPECT_EQ(source->session.find("outputFilename")->as_string(), "s.m3u8");
  }
}

TEST(JoinSource, BoundsMovesAndPartsSortOrReadAsEmpty) {
  struct Case {
    std::string configuration;
    std::vector<BoundsMove> moves;
    std::vector<Part> parts;
  };
  // Moves and parts come back sorted by time, and two parts that both start at 500 keep their
  // order in the file. Entries and rectangles may be lists or objects, and the extra key "x" is
  // ignored. One bad entry, such as a move without its third number, empties the whole list rather
  // than dropping just that entry.
  const Case cases[] = {
      {R"({"vlBoundsMoves": [[3000, 10, 10], [1000, 0, 0]]})", {{1000, 0, 0}, {3000, 10, 10}}, {}},
      {R"({"vlBoundsMoves": [[1000, 0, 0], [2000, 5]]})", {}, {}},
      {R"({"vlBoundsMoves": {"t": 1}})", {}, {}},
      {R"({"vlParts": [{"startMs": 500, "rect01": [0, 0, 1, 1], "x": 1}, [0, {"x": 0.5, "y": 0, "width": 0.5, "height": 1}],)"
       R"( {"startMs": 500, "rect01": [0, 0, 0.5, 0.5]}]})",
       {},
       {{0, {0.5, 0, 0.5, 1}}, {500, {0, 0, 1, 1}}, {500, {0, 0, 0.5, 0.5}}}},
      {R"({"vlParts": [{"startMs": 0, "rect01": [0, 0, 1, 1]}, {"startMs": 500}]})", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configuration);
    const fs::path dir = recording_with("join_source_lists", screen_with(R"({"outputFilename": "s.m3u8"})", c.configuration));
    FakeScreenProbe fake;
    auto source = load_join_source(dir, fake.probe());
    ASSERT_TRUE(source) << source.error().fmt();
    EXPECT_EQ(source->bounds_moves, c.moves);
    EXPECT_EQ(source->parts, c.parts);
  }
}

TEST(JoinSource, ChannelsStartTimeAndMediaFiles) {
  const fs::path dir = recording_with("join_source_media", R"({
    "sessions": [{"unixStartMs": 1700000000000}],
    "recorders": [
      {"id": "channel-0-cursor", "type": "cursor", "sessions": [{}]},
      {"id": "channel-1-display", "type": "display",
       "sessions": [{"outputFilename": "s.m3u8", "processTimeStartMs": 1000, "unixStartMs": 5}]},
      {"id": "channel-2-microphone", "type": "microphone",
       "sessions": [{"outputFilename": "mic.m4a", "processTimeStartMs": 1250}]},
      {"id": "channel-3-systemAudio", "type": "systemAudio", "sessions": [{"outputFilename": "sys.m4a"}]},
      {"id": "camera", "type": "camera", "sessions": []},
      {"id": "channel-5-webcam", "type": "webcam", "sessions": [{"outputFilename": "cam.mp4"}]},
      {"id": "channel-6-x", "type": "folder", "sessions": [{"outputFilename": "sub"}]},
      {"type": "link", "sessions": [{"outputFilename": "link.m4a"}]},
      {"type": "outside", "sessions": [{"outputFilename": "../mic.m4a"}]}
    ]})");
  // Unlike the screen video, the files behind media_file must exist here, so they are created with
  // dummy content.
  for (const char* file : {"s.m3u8", "mic.m4a", "sys.m4a", "cam.mp4"}) ASSERT_TRUE(write_test_file(dir / file, "x"));
  // A directory and a symlink under otherwise valid names; neither may be returned as a media
  // file, even though the link points at a real file in the same folder.
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir / "mic.m4a", dir / "link.m4a");
  FakeScreenProbe fake;
  auto source = load_join_source(dir, fake.probe());
  ASSERT_TRUE(source) << source.error().fmt();

  // The top-level session's start wins over the 5 in the screen session.
  EXPECT_EQ(source->start_unix_ms(), 1700000000000.0);
  // One above the highest channel in the ids, which is 6. Gaps such as the missing 4 aren't
  // filled.
  EXPECT_EQ(source->next_channel(), 7u);
  // The number is the start relative to the screen session: 1250 - 1000 = 250. The system audio
  // session has no start time and gets 0.
  EXPECT_EQ(source->media_file({"microphone"}), (MediaFile{"mic.m4a", 250}));
  EXPECT_EQ(source->media_file({"systemAudio"}), (MediaFile{"sys.m4a", 0}));
  EXPECT_EQ(source->media_file({"camera", "webcam"}), (MediaFile{"cam.mp4", 0}));
  for (const char* type : {"folder", "link", "outside", "absent"}) EXPECT_EQ(source->media_file({type}), std::nullopt) << type;
  // The "camera" recorder is listed first but has no sessions, so the search moves on to the
  // webcam.
  EXPECT_EQ(find_recorder(*source, {"camera", "webcam"})->find("id")->as_string(), "channel-5-webcam");

  // Without the top-level session the screen session's start counts; without ids, channel 2.
  JoinSource bare;
  bare.session = json_value(R"({"unixStartMs": 5})");
  // The session entry is a string and neither id holds a channel number, so both lookups have to
  // use their fallbacks.
  bare.metadata = json_value(R"({"sessions": ["x"], "recorders": [{"id": "display"}, {"id": 3}]})");
  EXPECT_EQ(bare.start_unix_ms(), 5);
  EXPECT_EQ(bare.next_channel(), 2u);
  // With no start time anywhere the result is 0.
  bare.session = json_value("{}");
  EXPECT_EQ(bare.start_unix_ms(), 0);
}

}  // namespace
}  // namespace vl_recording::merge
