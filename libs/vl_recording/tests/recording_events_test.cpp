#include "test_folder.h"
#include "vl_recording/file_read.h"
#include "vl_json/print.h"
#include "vl_recording/cursor_info.h"
#include "vl_recording/folder_path.h"
#include "vl_recording/input_event.h"
#include "vl_recording/metadata.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vl_recording {
namespace {

namespace fs = std::filesystem;

fs::path fresh_folder(std::string_view name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

constexpr const char* kMove = R"([{"activeModifiers":[],"cursorId":"arrow","processTimeMs":5.0,"type":"mouseMoved","unixTimeMs":6.0,"x":1.0,"y":2.0}])";
constexpr const char* kClick = R"([{"activeModifiers":[],"button":"left","processTimeMs":7.0,"type":"mouseDown","unixTimeMs":8.0,"x":1.0,"y":2.0}])";

TEST(RecordingInputEvents, SessionFilesInOrder) {
  const fs::path dir = fresh_folder("recording_events_session");
  ASSERT_TRUE(write_test_file(dir / "mousemoves-0.json", kMove));
  ASSERT_TRUE(write_test_file(dir / "mouseclicks-0.json", kClick));
  RecorderSession session;
  session.mouse_moves_filename = "mousemoves-0.json";
  session.mouse_clicks_filename = "mouseclicks-0.json";
  // No key strokes file named: an empty list.
  auto events = load_input_events(dir, session);
  ASSERT_TRUE(events);
  ASSERT_EQ(events->mouse_moves.size(), 1u);
  EXPECT_EQ(events->mouse_moves[0].cursor_id, "arrow");
  ASSERT_EQ(events->mouse_clicks.size(), 1u);
  EXPECT_EQ(events->mouse_clicks[0].button, "left");
  EXPECT_TRUE(events->key_strokes.empty());

  // A named file that does not exist is an empty list too.
  session.key_strokes_filename = "keystrokes-0.json";
  EXPECT_TRUE(load_input_events(dir, session)->key_strokes.empty());

  // The first failing file is the result, whatever the others hold.
  ASSERT_TRUE(write_test_file(dir / "mousemoves-0.json", "["));
  ASSERT_TRUE(write_test_file(dir / "mouseclicks-0.json", "{}"));
  EXPECT_EQ(load_input_events(dir, session).error().fmt(),
            "JSON error in " + (dir / "mousemoves-0.json").string() + ": EOF while parsing a list at line 1 column 1");
  fs::remove(dir / "mousemoves-0.json");
  EXPECT_EQ(load_input_events(dir, session).error().fmt(),
            "JSON error in " + (dir / "mouseclicks-0.json").string() +
                ": invalid type: map, expected a sequence at line 1 column 0");

  // A folder where the file should be cannot be read.
  fs::create_directories(dir / "keystrokes-0.json");
  session.mouse_clicks_filename.reset();
  EXPECT_TRUE(load_input_events(dir, session).error().is<FileError::Io>());
}

TEST(RecordingInputEvents, NamesLeadingOutsideTheFolderAreRefused) {
  const fs::path dir = fresh_folder("recording_events_outside/rec");
  ASSERT_TRUE(write_test_file(dir.parent_path() / "secret.json", kMove));
  for (const char* name : {"../secret.json", "/etc/passwd", "a/../../secret.json", "", "."}) {
    SCOPED_TRACE(name);
    auto events = load_event_file(dir, std::string(name));
    ASSERT_FALSE(events);
    EXPECT_EQ(events.error(), FileError::io_at(dir / name, outside_folder_error()));
  }
  EXPECT_EQ(load_event_file(dir, "../secret.json").error().fmt(),
            "I/O error at " + (dir / "../secret.json").string() + ": file name leads outside the recording folder");
  fs::create_directories(dir / "sub");
  ASSERT_TRUE(write_test_file(dir / "sub" / "x.json", "[]"));
  EXPECT_TRUE(load_event_file(dir, "sub/x.json"));
  EXPECT_EQ(cursor_image_path(dir, "../../x").error(), FileError::io_at(dir / "cursors" / "../../x.png", outside_folder_error()));
  EXPECT_EQ(*cursor_image_path(dir, "arrow"), dir / "cursors" / "arrow.png");
}

std::string cursors_outcome(std::string_view text) {
  auto cursors = vl_json::read_text<std::vector<CursorInfo>>(text);
  if (!cursors) return cursors.error().text();
  return vl_json::print_compact(vl_json::to_value(*cursors));
}

TEST(RecordingCursors, ReadStraightFromText) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"id": "arrow", "hotSpot": [3, 4], "standardSize": {"width": 32, "height": 32}, "scale": 2}])",
       R"([{"id":"arrow","hotSpot":{"x":3.0,"y":4.0},"standardSize":{"width":32.0,"height":32.0},"systemCursor":false,"scale":2}])"},
      {R"([{"hotSpot": {"x": 3, "y": 4}, "id": "arrow", "standardSize": {"height": 32, "width": 32}, "systemCursor": true}])",
       R"([{"id":"arrow","hotSpot":{"x":3.0,"y":4.0},"standardSize":{"width":32.0,"height":32.0},"systemCursor":true}])"},
      {R"([{"id": "a", "hotSpot": [3], "standardSize": [1, 2]}])",
       "invalid length 1, expected struct Point with 2 elements at line 1 column 27"},
      {R"([{"id": "a", "hotSpot": [3, 4, 5], "standardSize": [1, 2]}])", "trailing characters at line 1 column 32"},
      {R"([{"id": "a", "hotSpot": [3, 4], "standardSize": {"width": 32}}])", "missing field `height` at line 1 column 61"},
      {R"([{"id": "a", "hotSpot": [3, 4], "standardSize": [1, 2], "systemCursor": null}])",
       "invalid type: null, expected a boolean at line 1 column 76"},
      {R"([{"id": "a", "hotSpot": "x", "standardSize": [1, 2]}])", "invalid type: string \"x\", expected struct Point at line 1 column 27"},
      {R"([{"id": "a", "hotSpot": [1, 2]}])", "missing field `standardSize` at line 1 column 31"},
      {R"([[]])", "invalid type: sequence, expected struct CursorInfo at line 1 column 1"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(cursors_outcome(in), out);
  }
}

TEST(RecordingCursors, LoadFromFolder) {
  const fs::path dir = fresh_folder("recording_cursors");
  EXPECT_TRUE(load_cursors(dir).error().is<FileError::Io>());
  ASSERT_TRUE(write_test_file(dir / "cursors.json", "[\n{\"hotSpot\":{\"x\":0.0,\"y\":0.0},\"id\":\"arrow\",\"standardSize\":{\"height\":32.0,\"width\":32.0},\"systemCursor\":true}\n]"));
  auto cursors = load_cursors(dir);
  ASSERT_TRUE(cursors);
  ASSERT_EQ(cursors->size(), 1u);
  EXPECT_EQ((*cursors)[0].standard_size, (Size{32, 32}));
}

}  // namespace
}  // namespace vl_recording
