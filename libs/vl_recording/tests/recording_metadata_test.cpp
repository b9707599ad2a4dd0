#include "vl_recording/metadata.h"

#include "test_folder.h"
#include "vl_recording/file_read.h"
#include "vl_json/print.h"
#include "vl_recording/session_extensions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vl_recording {
namespace {

namespace fs = std::filesystem;

// The record written back compactly, or the failure text with its position.
std::string metadata_outcome(std::string_view text) {
  auto m = vl_json::read_text<RecordingMetadata>(text);
  if (!m) return m.error().text();
  return vl_json::print_compact(vl_json::write_record(*m));
}

TEST(RecordingMetadataReader, ReadsAndFailsWithPositions) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"recorders": []})", R"({"recorders":[],"sessions":[]})"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[]", "invalid type: sequence, expected struct RecordingMetadata at line 1 column 0"},
      {"{}", "missing field `recorders` at line 1 column 2"},
      {"{\n  \"Recorders\": []\n}", "missing field `recorders` at line 3 column 1"},
      {R"({"recorders": null})", "invalid type: null, expected a sequence at line 1 column 18"},
      {R"({"recorders": [], "sessions": null})", "invalid type: null, expected a sequence at line 1 column 34"},
      {R"({"recorders": [null]})", "invalid type: null, expected struct Recorder at line 1 column 19"},
      {R"({"recorders": [], "state": null, "logFilename": null})", R"({"recorders":[],"sessions":[]})"},
      {R"({"recorders": [], "state": 1})", "invalid type: integer `1`, expected a string at line 1 column 28"},
      // Timing keys at the top level are not fields.
      {R"({"durationMs": 5000, "processTimeStartMs": 0, "recorders": []})",
       R"({"recorders":[],"sessions":[],"durationMs":5000,"processTimeStartMs":0})"},
      {R"({"recorders": [{"id": "channel-0-cursor", "type": "cursor", "cursorImagesFolder": "cursors", "cursorsInfoFile": "cursors.json"}]})",
       R"({"recorders":[{"id":"channel-0-cursor","type":"cursor","configuration":{},"sessions":[],"cursorImagesFolder":"cursors","cursorsInfoFile":"cursors.json"}],"sessions":[]})"},
      {R"({"recorders": [{}]})", "missing field `id` at line 1 column 17"},
      {R"({"recorders": [{"id": "a"}]})", "missing field `type` at line 1 column 26"},
      {R"({"recorders": [{"id": "a", "Type": "b"}]})", "missing field `type` at line 1 column 39"},
      {R"({"recorders": [{"id": 7, "type": "b"}]})", "invalid type: integer `7`, expected a string at line 1 column 23"},
      {R"({"recorders": [{"id": "a", "id": "b", "type": "c"}]})", "duplicate field `id` at line 1 column 31"},
      {R"({"recorders": [{"id": "a", "foo": 1, "type": "c", "foo": [2]}]})",
       R"({"recorders":[{"id":"a","type":"c","configuration":{},"sessions":[],"foo":[2]}],"sessions":[]})"},
      {R"({"recorders": [{"id": "a", "type": "c", "configuration": null}]})",
       "invalid type: null, expected a map at line 1 column 61"},
      {R"({"recorders": [{"id": "a", "type": "c", "configuration": {"b": 1, "a": [true, null], "b": 2.5}}]})",
       R"({"recorders":[{"id":"a","type":"c","configuration":{"b":2.5,"a":[true,null]},"sessions":[]}],"sessions":[]})"},
      {R"({"recorders": [], "sessions": [{"processTimeEndMs": 1}]})",
       "missing field `durationMs` at line 1 column 54"},
      // Older recorders wrote a time that was not finite as null: it reads as 0.
      {R"({"recorders": [], "sessions": [{"durationMs": null, "processTimeStartMs": 1200, "processTimeEndMs": null, "unixStartMs": 0, "unixEndMs": 5}]})",
       R"({"recorders":[],"sessions":[{"durationMs":0.0,"processTimeStartMs":1200.0,"processTimeEndMs":0.0,"unixStartMs":0.0,"unixEndMs":5.0}]})"},
      {R"({"recorders": [], "sessions": [{"durationMs": "1200"}]})",
       "invalid type: string \"1200\", expected f64 at line 1 column 52"},
      {R"({"recorders": [], "sessions": [{"durationMs": 1, "processTimeStartMs": 1200, "processTimeEndMs": 1200.5, "unixStartMs": 0, "unixEndMs": -3, "extra": {}}]})",
       R"({"recorders":[],"sessions":[{"durationMs":1.0,"processTimeStartMs":1200.0,"processTimeEndMs":1200.5,"unixStartMs":0.0,"unixEndMs":-3.0,"extra":{}}]})"},
      {"{\"recorders\": []} {}", "trailing characters at line 1 column 19"},
      {"{\"recorders\": []}\n  \n", R"({"recorders":[],"sessions":[]})"},
      {R"({"recorders": [], "x": "unclosed})", "EOF while parsing a string at line 1 column 33"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(metadata_outcome(in), out);
  }
}

// A recorder session inside a display entry, with the fields given in `members`.
std::string session_outcome(std::string_view members) {
  const std::string text = R"({"recorders": [{"id": "d", "type": "display", "sessions": [{"durationMs": 1,
"processTimeStartMs": 2, "processTimeEndMs": 3, "unixStartMs": 4, "unixEndMs": 5, )" + std::string(members) + "}]}]}";
  auto m = vl_json::read_text<RecordingMetadata>(text);
  if (!m) return m.error().text();
  // The members after the five timing keys.
  vl_json::Object rest;
  const vl_json::Value written = vl_json::write_record(m->recorders.at(0).sessions.at(0));
  for (std::size_t i = 5; i < written.as_object().size(); ++i)
    rest.insert(written.as_object().at(i).key, written.as_object().at(i).value);
  return vl_json::print_compact(vl_json::Value(std::move(rest)));
}

TEST(RecordingMetadataReader, RecorderSessionFields) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("bounds": [0, 0, 1920, 1080])", R"({"bounds":{"x":0.0,"y":0.0,"width":1920.0,"height":1080.0}})"},
      {R"("bounds": {"x": 0, "y": 0, "width": 1920, "height": 1080, "scale": 2})",
       R"({"bounds":{"x":0.0,"y":0.0,"width":1920.0,"height":1080.0}})"},
      {R"("bounds": null, "displayRefreshRate": null, "recordingScale": 2)", R"({"recordingScale":2.0})"},
      {R"("bounds": [0, 0, 1920])", "invalid length 3, expected struct Rect with 4 elements at line 2 column 104"},
      {R"("bounds": [0, 0, 1920, 1080, 5])", "trailing characters at line 2 column 112"},
      {R"("bounds": {"x": 0})", "missing field `y` at line 2 column 100"},
      {R"("bounds": {"x": 0, "x": 1})", "duplicate field `x` at line 2 column 104"},
      {R"("bounds": "0")", "invalid type: string \"0\", expected struct Rect at line 2 column 95"},
      {R"("recordingScale": "2")", "invalid type: string \"2\", expected f64 at line 2 column 103"},
      {R"("mouseMovesFilename": "mousemoves-0.json", "cursorImagesFolder": "c")",
       R"({"mouseMovesFilename":"mousemoves-0.json","cursorImagesFolder":"c"})"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(session_outcome(in), out);
  }
}

TEST(RecordingMetadataReader, RecorderEntryInsideItsBrace) {
  vl_json::TextReader reader(R"({"id": "a", "type": "input", "sessions": []})");
  reader.peek_after_whitespace();
  reader.eat();
  auto entry = read_recorder_entry(reader);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->type, "input");
  EXPECT_EQ(reader.peek(), '}');
}

TEST(RecordingMetadataLoader, ReadsFolderFileAndNamesItsPath) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "recording_metadata_loader";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "metadata.json";
  EXPECT_EQ(load_recording_metadata(dir).error(), FileError::io_at(file, std::make_error_code(std::errc::no_such_file_or_directory)));

  ASSERT_TRUE(write_test_file(file, "{\"recorders\": [], \"state\": \"complete\"}\n "));
  auto ok = load_recording_metadata(dir);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->state, "complete");

  ASSERT_TRUE(write_test_file(file, "{\"recorders\": []}\n{}"));
  EXPECT_EQ(load_recording_metadata(dir).error().fmt(),
            "JSON error in " + file.string() + ": trailing characters at line 2 column 1");
}

TEST(RecordingMetadata, DisplayRecorderIsFirstDisplayElseWindow) {
  auto entry = [](std::string id, std::string type) {
    RecorderEntry e;
    e.id = std::move(id);
    e.type = std::move(type);
    return e;
  };
  RecordingMetadata m;
  m.recorders = {entry("w", "window"), entry("x", "Display"), entry("a", "display"), entry("b", "display")};
  EXPECT_EQ(display_recorder(m)->id, "a");
  m.recorders.erase(m.recorders.begin() + 2, m.recorders.end());
  EXPECT_EQ(display_recorder(m)->id, "w");
  m.recorders.clear();
  EXPECT_EQ(display_recorder(m), nullptr);
}

RecorderEntry with_configuration(std::string_view configuration) {
  RecorderEntry e;
  e.configuration = vl_json::parse(configuration)->as_object();
  return e;
}

TEST(SessionExtensions, BoundsMoves) {
  const std::pair<const char*, std::vector<BoundsMove>> cases[] = {
      {R"({"vlBoundsMoves": [[2000, 10, 20], [500, 0, 0], [2000, 30, 40]]})",
       {{500, 0, 0}, {2000, 10, 20}, {2000, 30, 40}}},
      {R"({"vlBoundsMoves": [[1e3, 5, -7.5]]})", {{1000, 5, -7.5}}},
      {R"({"vlBoundsMoves": [[500, 0, 0], [900, 1, 2, 3]]})", {}},
      {R"({"vlBoundsMoves": [[500, null, 0]]})", {}},
      {R"({"vlBoundsMoves": {}})", {}},
      {R"({})", {}},
  };
  for (const auto& [config, moves] : cases) {
    SCOPED_TRACE(config);
    EXPECT_EQ(bounds_moves(with_configuration(config)), moves);
  }
  const auto moves = bounds_moves(with_configuration(cases[0].first));
  EXPECT_EQ(area_corner_at(moves, 2500, {7, 8}), (Point{30, 40}));
  EXPECT_EQ(area_corner_at(moves, 2000, {7, 8}), (Point{30, 40}));
  EXPECT_EQ(area_corner_at(moves, 499, {7, 8}), (Point{7, 8}));
}

TEST(SessionExtensions, DisplayParts) {
  const Rect whole{0, 0, 1, 1};
  const std::pair<const char*, std::vector<Part>> cases[] = {
      {R"({"vlParts": [{"startMs": 4000, "rect01": [0, 0.125, 1, 0.75]},
                       {"startMs": 0, "rect01": {"x": 0, "y": 0, "width": 1, "height": 1}, "label": "first"}]})",
       {{0, whole}, {4000, {0, 0.125, 1, 0.75}}}},
      {R"({"vlParts": [[0, {"x": 0, "y": 0, "width": 1, "height": 1}]]})", {{0, whole}}},
      {R"({"vlParts": [{"startMs": 0, "rect01": [0, 0, 1, 1]}, {"startMs": 5}]})", {}},
      {R"({"vlParts": [[0, [0, 0, 1, 1], 3]]})", {}},
      {R"({"vlParts": null})", {}},
  };
  for (const auto& [config, parts] : cases) {
    SCOPED_TRACE(config);
    EXPECT_EQ(display_parts(with_configuration(config)), parts);
  }
  const std::vector<Part> parts = {{1000, {0, 0, 0.5, 1}}, {5000, {0.5, 0, 0.5, 1}}};
  EXPECT_EQ(part_region_at(parts, 200), parts[0].rect01);
  EXPECT_EQ(part_region_at(parts, 4999), parts[0].rect01);
  EXPECT_EQ(part_region_at(parts, 5000), parts[1].rect01);
  EXPECT_EQ(part_region_at({}, 5000), whole);
}

TEST(SessionExtensions, AppendedRangesAndCropRect) {
  EXPECT_EQ(appended_ranges(with_configuration(R"({"vlAppended": [[10000, 5000], [0, 2000]]})")),
            (std::vector<AppendedRange>{{10000, 5000}, {0, 2000}}));
  EXPECT_TRUE(appended_ranges(with_configuration(R"({"vlAppended": [[10000, 5000], [1]]})")).empty());
  EXPECT_TRUE(appended_ranges(with_configuration(R"({"vlAppended": "x"})")).empty());

  EXPECT_EQ(crop_rect(with_configuration(R"({"cropRect": {"x": 10, "y": 20, "width": 800, "height": 600, "scale": 2}})")),
            (Rect{10, 20, 800, 600}));
  EXPECT_EQ(crop_rect(with_configuration(R"({"cropRect": [1, 2, 3, 4]})")), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(crop_rect(with_configuration(R"({"cropRect": null})")), std::nullopt);
  EXPECT_EQ(crop_rect(with_configuration(R"({"cropRect": [0, 0, 100]})")), std::nullopt);

  const RecorderEntry empty = with_configuration("{}");
  EXPECT_EQ(crop_rect(empty), std::nullopt);
  EXPECT_TRUE(bounds_moves(empty).empty() && display_parts(empty).empty() && appended_ranges(empty).empty());
}

}  // namespace
}  // namespace vl_recording
