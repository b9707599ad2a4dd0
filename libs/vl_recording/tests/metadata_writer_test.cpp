#include "vl_recording/metadata/metadata_writer.h"

#include "test_folder.h"
#include "vl_recording/display_configuration.h"
#include "vl_recording/file_names.h"
#include "vl_recording/session_extensions.h"
#include "vl_recording/file_read.h"
#include "vl_json/print.h"
#include "vl_recording/metadata.h"
#include "vl_recording/metadata/metadata_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace vl_recording::metadata {
namespace {

namespace fs = std::filesystem;

// Screen with a crop and a move, input, microphone, system audio and camera; one session.
RecordingInfo full_recording() {
  RecordingInfo info;
  info.crop = Rect{10, 20, 800, 600.5};
  info.excluded_window_ids = {7, 9};
  info.bounds_moves = {{1500.25, 30, 40}};
  info.quality = 0.85;
  info.bounds = Rect{0, 0, 1440, 900};
  info.refresh_rate = 59.94;
  info.recording_scale = 1.0;
  info.display_id = 1;
  info.version = "vorelle-0.1.72";
  info.audio = {{"Built-in Mic", "microphone", 2}, {std::nullopt, "systemAudio", 3}};
  info.camera = CameraChannel{"Cam", 4};
  info.capture_keystrokes = true;
  info.sessions = {{0, 12.25, 37.25, 1700000000000.5, 1700000000025.5}};
  return info;
}

// Keys in byte order at every level: "zavodaroziveVersion" sorts last at the top.
constexpr const char* kFullDocument = R"({
  "logFilename": "zavodarozive.log",
  "recorders": [
    {
      "configuration": {},
      "cursorImagesFolder": "cursors",
      "cursorsInfoFile": "cursors.json",
      "id": "channel-0-cursor",
      "type": "cursor"
    },
    {
      "configuration": {
        "captureKeyStrokes": true
      },
      "id": "channel-0-input",
      "sessions": [
        {
          "durationMs": 25,
          "keyStrokesFilename": "keystrokes-0.json",
          "mouseClicksFilename": "mouseclicks-0.json",
          "mouseMovesFilename": "mousemoves-0.json",
          "processTimeEndMs": 37.25,
          "processTimeStartMs": 12.25,
          "unixEndMs": 1700000000025.5,
          "unixStartMs": 1700000000000.5
        }
      ],
      "type": "input"
    },
    {
      "configuration": {
        "cropRect": {
          "height": 600.5,
          "width": 800,
          "x": 10,
          "y": 20,
          "yAxis": "topBasedIncreasingDownwards"
        },
        "displayId": 1,
        "excludeFinderDesktopIcons": false,
        "excludedWindowIds": [
          7,
          9
        ],
        "videoCompressionSettings": {
          "maxKeyFrameInterval": 120,
          "quality": 0.85
        },
        "vlBoundsMoves": [
          [
            1500.25,
            30,
            40
          ]
        ]
      },
      "id": "channel-1-display",
      "sessions": [
        {
          "bounds": {
            "height": 900,
            "width": 1440,
            "x": 0,
            "y": 0
          },
          "displayRefreshRate": 59.94,
          "durationMs": 25,
          "outputFilename": "channel-1-display-0.m3u8",
          "processTimeEndMs": 37.25,
          "processTimeStartMs": 12.25,
          "recordingScale": 1,
          "unixEndMs": 1700000000025.5,
          "unixStartMs": 1700000000000.5
        }
      ],
      "type": "display"
    },
    {
      "configuration": {
        "deviceId": "Built-in Mic"
      },
      "id": "channel-2-microphone",
      "sessions": [
        {
          "durationMs": 25,
          "outputFilename": "channel-2-microphone-0.m4a",
          "processTimeEndMs": 37.25,
          "processTimeStartMs": 12.25,
          "unixEndMs": 1700000000025.5,
          "unixStartMs": 1700000000000.5
        }
      ],
      "type": "microphone"
    },
    {
      "configuration": {},
      "id": "channel-3-systemAudio",
      "sessions": [
        {
          "durationMs": 25,
          "outputFilename": "channel-3-systemAudio-0.m4a",
          "processTimeEndMs": 37.25,
          "processTimeStartMs": 12.25,
          "unixEndMs": 1700000000025.5,
          "unixStartMs": 1700000000000.5
        }
      ],
      "type": "systemAudio"
    },
    {
      "configuration": {
        "deviceId": "Cam"
      },
      "id": "channel-4-camera",
      "sessions": [
        {
          "durationMs": 25,
          "outputFilename": "channel-4-camera-0.m3u8",
          "processTimeEndMs": 37.25,
          "processTimeStartMs": 12.25,
          "unixEndMs": 1700000000025.5,
          "unixStartMs": 1700000000000.5
        }
      ],
      "type": "camera"
    }
  ],
  "sessions": [
    {
      "durationMs": 25,
      "processTimeEndMs": 37.25,
      "processTimeStartMs": 12.25,
      "unixEndMs": 1700000000025.5,
      "unixStartMs": 1700000000000.5
    }
  ],
  "state": "complete",
  "zavodaroziveVersion": "vorelle-0.1.72"
})";

TEST(MetadataWriter, FullDocumentByteForByte) {
  EXPECT_EQ(metadata_text(build_metadata(full_recording(), "complete")), kFullDocument);
}

TEST(MetadataWriter, FirstPartialDocumentAndChannels) {
  RecordingInfo info = full_recording();
  info.sessions.clear();
  info.camera.reset();
  info.crop.reset();
  info.bounds_moves.clear();
  info.audio = {{"m", "microphone", 2}};
  const vl_json::Value doc = build_metadata(info, "partial");
  const vl_json::Object& top = doc.as_object();
  ASSERT_EQ(top.size(), 5u);
  std::vector<std::string> types;
  for (const vl_json::Value& r : top.get("recorders")->as_array()) {
    types.emplace_back(r.find("type")->as_string());
    if (const vl_json::Value* s = r.find("sessions")) {
      EXPECT_TRUE(s->as_array().empty());
    }
  }
  EXPECT_EQ(types, (std::vector<std::string>{"cursor", "input", "display", "microphone"}));
  const vl_json::Value& config = *top.get("recorders")->as_array()[2].find("configuration");
  EXPECT_EQ(config.find("cropRect"), nullptr);
  EXPECT_EQ(config.find("vlBoundsMoves"), nullptr);
  EXPECT_NE(metadata_text(doc).find("\"sessions\": [],\n  \"state\": \"partial\",\n"), std::string::npos);

  // Without input recording the display comes first; system audio alone takes channel 2.
  info.capture_keystrokes.reset();
  info.audio = {{std::nullopt, "systemAudio", 2}};
  info.sessions = {{0, 0, 10, 0, 10}, {1, 20, 30.5, 20, 30}};
  const vl_json::Value doc2 = build_metadata(info, "partial");
  const vl_json::Array& recorders = doc2.find("recorders")->as_array();
  ASSERT_EQ(recorders.size(), 2u);
  EXPECT_EQ(recorders[0].find("id")->as_string(), "channel-1-display");
  EXPECT_EQ(recorders[1].find("id")->as_string(), "channel-2-systemAudio");
  EXPECT_EQ(vl_json::print_compact(*recorders[1].find("configuration")), "{}");
  const vl_json::Array& audio_sessions = recorders[1].find("sessions")->as_array();
  EXPECT_EQ(audio_sessions[1].find("outputFilename")->as_string(), "channel-2-systemAudio-1.m4a");
  EXPECT_EQ(recorders[0].find("sessions")->as_array()[1].find("outputFilename")->as_string(),
            "channel-1-display-1.m3u8");
  EXPECT_EQ(vl_json::print_compact(*audio_sessions[1].find("durationMs")), "10.5");
  EXPECT_EQ(session_file_name(2, "microphone", 0, "m4a"), "channel-2-microphone-0.m4a");
}

TEST(MetadataWriter, WholeFloatsBecomeIntegers) {
  const std::pair<double, const char*> cases[] = {
      {60.0, "60"}, {-0.0, "0"}, {-3.0, "-3"}, {0.85, "0.85"}, {1234.5678, "1234.5678"},
      {8999999999999999.0, "8999999999999999"}, {9e15, "9000000000000000.0"}, {1e300, "1e+300"},
  };
  for (auto [d, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(vl_json::print_compact(sort_json_keys(vl_json::Value(vl_json::Array{vl_json::Value(d)}))), "[" + std::string(text) + "]");
  }
  EXPECT_EQ(vl_json::print_compact(sort_json_keys(*vl_json::parse(R"({"b": {"Z": 1, "a": 2.0}, "ab": 0, "a": []})"))),
            R"({"a":[],"ab":0,"b":{"Z":1,"a":2}})");
}

TEST(MetadataWriter, WritesBothFilesAndReadsBack) {
  const fs::path dir = fresh_folder("metadata_write");
  auto metadata = write_metadata(full_recording(), dir, "complete");
  ASSERT_TRUE(metadata) << metadata.error().fmt();
  EXPECT_EQ(*vl_recording::read_file(dir / "metadata.json"), kFullDocument);
  EXPECT_EQ(*vl_recording::read_file(dir / "metadata-raw.json"), kFullDocument);
  EXPECT_FALSE(fs::exists(dir / "metadata.tmp"));
  EXPECT_EQ(metadata->log_filename, "zavodarozive.log");
  EXPECT_EQ(metadata->recorder_version, "vorelle-0.1.72");
  EXPECT_EQ(metadata->state, "complete");
  EXPECT_TRUE(metadata->extra.empty());
  ASSERT_EQ(metadata->recorders.size(), 6u);
  // The package side reads the file it wrote into the same record.
  EXPECT_EQ(*vl_recording::load_recording_metadata(dir), *metadata);
}

TEST(MetadataWriter, WriteFailuresNameTheFile) {
  const fs::path dir = fresh_folder("metadata_write_fail");
  fs::create_directories(dir / "metadata.json");
  auto failed = write_metadata(full_recording(), dir, "partial");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), RecordingError::io_at(dir / "metadata.json", std::make_error_code(std::errc::is_a_directory)));
  EXPECT_FALSE(fs::exists(dir / "metadata-raw.json"));
  EXPECT_FALSE(fs::exists(dir / "metadata.tmp"));

  // A write that cannot finish leaves the previous document whole.
  fs::remove(dir / "metadata.json");
  ASSERT_TRUE(write_metadata(full_recording(), dir, "partial"));
  fs::create_directories(dir / "metadata.tmp");
  ASSERT_FALSE(write_metadata(full_recording(), dir, "complete"));
  EXPECT_EQ(*vl_recording::read_file(dir / "metadata.json"), metadata_text(build_metadata(full_recording(), "partial")));
  fs::remove(dir / "metadata.tmp");

  fs::remove(dir / "metadata-raw.json");
  fs::create_directories(dir / "metadata-raw.json");
  failed = write_metadata(full_recording(), dir, "partial");
  ASSERT_FALSE(failed);
  EXPECT_EQ(std::get<RecordingError::Io>(failed.error().kind).path, dir / "metadata-raw.json");
  EXPECT_EQ(*vl_recording::read_file(dir / "metadata.json"), metadata_text(build_metadata(full_recording(), "partial")));
}

// The display configuration written is the record's, and the program's lenient readers of its
// keys get the crop and the moves back.
TEST(MetadataWriter, DisplayConfigurationReadsBack) {
  const RecordingMetadata m = metadata_record(full_recording(), "complete");
  const RecorderEntry* display = display_recorder(m);
  ASSERT_NE(display, nullptr);
  auto config = vl_json::read_record<DisplayConfiguration>(vl_json::Value(display->configuration));
  ASSERT_TRUE(config) << config.error().text();
  EXPECT_EQ(config->crop_rect, CropRect::of(Rect{10, 20, 800, 600.5}));
  EXPECT_EQ(config->video_compression, (VideoCompressionSettings{120, 0.85}));
  EXPECT_EQ(config->excluded_window_ids, (std::vector<std::uint32_t>{7, 9}));
  EXPECT_EQ(crop_rect(*display), (Rect{10, 20, 800, 600.5}));
  EXPECT_EQ(bounds_moves(*display), (std::vector<BoundsMove>{{1500.25, 30, 40}}));
}

// A clock that failed must not leave a recording that cannot be opened: the writer puts the
// session's measured bound in place of a time that is not finite, and reads back.
TEST(MetadataWriter, NonFiniteTimesAreWrittenAsTheSessionsMeasuredBounds) {
  const fs::path dir = fresh_folder("metadata_write_inf");
  RecordingInfo info = full_recording();
  const SessionSpan measured = info.sessions[0];
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  info.sessions[0].process_end_ms = inf;
  info.sessions[0].unix_start_ms = nan;
  info.sessions.resize(1);
  info.sessions.push_back({1, nan, -inf, nan, nan});
  auto written = write_metadata(info, dir, "partial");
  ASSERT_TRUE(written) << written.error().fmt();
  const Session& first = written->sessions[0];
  EXPECT_EQ(first.process_time_start_ms, measured.process_start_ms);
  EXPECT_EQ(first.process_time_end_ms, measured.process_start_ms);
  EXPECT_EQ(first.duration_ms, 0);
  EXPECT_EQ(first.unix_start_ms, measured.unix_end_ms);
  EXPECT_EQ(first.unix_end_ms, measured.unix_end_ms);
  EXPECT_EQ(written->sessions[1].process_time_end_ms, 0);
  const std::string text = *vl_recording::read_file(dir / "metadata.json");
  EXPECT_EQ(text.find("null"), std::string::npos);
  EXPECT_TRUE(vl_recording::load_recording_metadata(dir));
}

std::string read_back(std::string_view text) {
  auto m = read_metadata(*vl_json::parse(text));
  if (!m) return m.error().text();
  return vl_json::print_compact(vl_json::write_record(*m));
}

TEST(MetadataReader, TextsOfValueReading) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "invalid type: sequence, expected struct RecordingMetadata"},
      {R"({"zeta": 1.5, "recorders": [], "alpha": {"b": 1}})", R"({"recorders":[],"sessions":[],"zeta":1.5,"alpha":{"b":1}})"},
      {R"({"Recorders": []})", "missing field `recorders`"},
      {R"({"recorders": [], "sessions": null})", "invalid type: unit value, expected a sequence"},
      {R"({"recorders": [{"type": "x"}]})", "missing field `id`"},
      {R"({"recorders": [[]]})", "invalid type: sequence, expected struct Recorder"},
      {R"({"recorders": [{"id": "a", "type": "b", "configuration": []}]})", "invalid type: sequence, expected a map"},
      // An older recorder's null time reads as 0; a missing one is still an error.
      {R"({"recorders": [], "sessions": [{"durationMs": null, "processTimeStartMs": 5, "processTimeEndMs": null,
          "unixStartMs": 1, "unixEndMs": 2}]})",
       R"({"recorders":[],"sessions":[{"durationMs":0.0,"processTimeStartMs":5.0,"processTimeEndMs":0.0,"unixStartMs":1.0,"unixEndMs":2.0}]})"},
      {R"({"recorders": [], "sessions": [{"durationMs": 1}]})", "missing field `processTimeStartMs`"},
      {R"({"recorders": [{"id": "a", "type": "b", "sessions": [{"durationMs": 1, "processTimeStartMs": 1,
          "processTimeEndMs": 1, "unixStartMs": 1, "unixEndMs": 1, "bounds": [0, 0, 1, 1, 1]}]}]})",
       "invalid length 5, expected fewer elements in array"},
      {R"({"recorders": [{"id": "a", "type": "b", "sessions": [{"durationMs": 1, "processTimeStartMs": 1,
          "processTimeEndMs": 1, "unixStartMs": 1, "unixEndMs": 1, "bounds": [0, 0, 1]}]}]})",
       "invalid length 3, expected struct Rect with 4 elements"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(read_back(in), out);
  }
}

TEST(RecorderLookups, FindTheFirstMatchingEntryAndPassOverOthers) {
  struct Case {
    const char* recorders;
    const char* display_id;  // nullptr: none
    const char* screen_id;
  };
  const Case cases[] = {
      {"[]", nullptr, nullptr},
      {R"([{"type": "microphone", "id": "m"}, {"type": "window", "id": "w"}, {"type": "display", "id": "d"}])", "d",
       "w"},
      {R"(["display", {"kind": "display"}, {"type": 1}])", nullptr, nullptr},
      {R"([{"type": "Display", "id": "x"}, {"type": "display ", "id": "y"}, {"Type": "display"}])", nullptr, nullptr},
      {R"([5, {"type": "display", "id": "a"}, {"type": "display", "id": "b"}])", "a", "a"},
  };
  auto id_of = [](const vl_json::Value* v) { return v ? std::string(v->find("id")->as_string()) : std::string("none"); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorders);
    vl_json::Value recorders = *vl_json::parse(c.recorders);
    const auto& read_only = recorders.as_array();
    EXPECT_EQ(id_of(find_display_recorder(read_only)), c.display_id ? c.display_id : "none");
    EXPECT_EQ(id_of(merge::find_screen_recorder(read_only)), c.screen_id ? c.screen_id : "none");
    // The writable lookups give the very element, to be edited in place.
    EXPECT_EQ(merge::find_display_recorder(std::span<vl_json::Value>(recorders.as_array())),
              find_display_recorder(read_only));
    EXPECT_EQ(merge::find_screen_recorder(std::span<vl_json::Value>(recorders.as_array())),
              merge::find_screen_recorder(read_only));
  }
}

TEST(RecorderLookups, FileRenamesMatchWholeNamesFirstPairFirst) {
  const std::vector<merge::FileRename> renames = {{"a.mp4", "b.mp4"}, {"a.mp4", "c.mp4"}, {"d/e.mp4", "f.mp4"}};
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"a.mp4", "b.mp4"}, {"A.mp4", std::nullopt}, {"a.mp", std::nullopt}, {"d\\e.mp4", std::nullopt},
      {"d/e.mp4", "f.mp4"}};
  for (const auto& [name, renamed] : cases) {
    SCOPED_TRACE(name);
    const auto* found = merge::find_file_rename(renames, name);
    EXPECT_EQ(found ? std::optional(found->second) : std::nullopt, renamed);
  }
  EXPECT_EQ(merge::find_file_rename({}, "a.mp4"), nullptr);
}

}  // namespace
}  // namespace vl_recording::metadata
