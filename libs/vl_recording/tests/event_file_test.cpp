/*
 * Tests the text of single input events, the choice of file for each event type, and the files
 * that grow as events arrive. A file starts with an opening bracket, each event brings its
 * separator in front of it, and only finishing adds the closing bracket. A file closed early
 * therefore holds its events but is not a complete list. The two builders use fixed times so that
 * expected text can be written out in full.
 */
#include "vl_recording/input/event_file.h"

#include "test_folder.h"
#include "vl_recording/file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace vl_recording::input {
namespace {

namespace fs = std::filesystem;

// Both times have fractions that a double holds exactly, so they print back as 1520.25 and
// 1700000000000.5.
InputEvent key(std::string type, std::string character, bool repeat) {
  InputEvent e;
  e.type = std::move(type);
  e.process_time_ms = 1520.25;
  e.unix_time_ms = 1700000000000.5;
  e.character = std::move(character);
  e.is_a_repeat = repeat;
  return e;
}

InputEvent mouse(std::string type, double x, double y) {
  InputEvent e;
  e.type = std::move(type);
  e.process_time_ms = 10;
  e.unix_time_ms = 20;
  e.cursor_id = "arrow";
  e.x = x;
  e.y = y;
  return e;
}

// Keys are written in alphabetical order and optional fields that were not set are left out. The
// modifiers are written even when empty, and so is a key event's empty character.
TEST(EventFile, EventObjectsInKeyOrder) {
  InputEvent up = key("keyUp", "", false);
  // The list is written in the order given here, not sorted.
  up.active_modifiers = {"shift", "control"};
  up.caret_x = 100.5;
  up.caret_y = 7;
  InputEvent down = mouse("mouseDown", 640, 360.5);
  down.button = "left";
  InputEvent coded = key("keyDown", "a\"\n", true);
  coded.key_code = 65;
  // A coordinate that is not finite becomes null, unlike the required time below, and a very large
  // one is printed with an exponent.
  InputEvent odd = mouse("mouseMoved", std::numeric_limits<double>::quiet_NaN(), 1e21);
  // A required time that is not finite is written as 0 rather than null, which would make the
  // whole file unreadable.
  odd.process_time_ms = std::numeric_limits<double>::infinity();
  const std::pair<InputEvent, const char*> cases[] = {
      {key("keyDown", "a", false),
       R"({"activeModifiers":[],"character":"a","isARepeat":false,"processTimeMs":1520.25,"type":"keyDown","unixTimeMs":1700000000000.5})"},
      {up,
       R"({"activeModifiers":["shift","control"],"caretX":100.5,"caretY":7.0,"character":"","isARepeat":false,"processTimeMs":1520.25,"type":"keyUp","unixTimeMs":1700000000000.5})"},
      {down,
       R"({"activeModifiers":[],"button":"left","cursorId":"arrow","processTimeMs":10.0,"type":"mouseDown","unixTimeMs":20.0,"x":640.0,"y":360.5})"},
      {coded,
       R"({"activeModifiers":[],"character":"a\"\n","isARepeat":true,"keyCode":65,"processTimeMs":1520.25,"type":"keyDown","unixTimeMs":1700000000000.5})"},
      {odd,
       R"({"activeModifiers":[],"cursorId":"arrow","processTimeMs":0.0,"type":"mouseMoved","unixTimeMs":20.0,"x":null,"y":1e+21})"},
  };
  for (const auto& [event, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(event_text(event), text);
  }
}

TEST(EventFile, Routing) {
  // Types are matched exactly. A different case, a trailing space, an empty type or an unknown one
  // falls through to the mouse moves.
  const std::pair<const char*, EventKind> cases[] = {
      {"keyDown", EventKind::KeyStrokes},   {"keyUp", EventKind::KeyStrokes},     {"mouseDown", EventKind::MouseClicks},
      {"mouseUp", EventKind::MouseClicks},  {"mouseMoved", EventKind::MouseMoves}, {"mouseDragged", EventKind::MouseMoves},
      {"KeyDown", EventKind::MouseMoves},   {"keyDown ", EventKind::MouseMoves},   {"", EventKind::MouseMoves},
      {"scrollWheel", EventKind::MouseMoves},
  };
  for (auto [type, kind] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(route(type), kind);
  }
}

TEST(EventFile, SessionFilesLayout) {
  const fs::path dir = fresh_folder("event_files");
  auto files = SessionEventFiles::create(dir, 3);
  ASSERT_TRUE(files);
  ASSERT_TRUE(files->write(key("keyDown", "a", false)));
  ASSERT_TRUE(files->write(key("keyUp", "", false)));
  ASSERT_TRUE(files->write(mouse("mouseMoved", 1, 2)));
  ASSERT_TRUE(files->finish());
  EXPECT_EQ(*vl_recording::read_file(dir / "keystrokes-3.json"),
            "[\n" + event_text(key("keyDown", "a", false)) + ",\n" + event_text(key("keyUp", "", false)) + "\n]");
  // A kind that got no events still has its file, with a single newline between the brackets.
  EXPECT_EQ(*vl_recording::read_file(dir / "mouseclicks-3.json"), "[\n]");
  EXPECT_EQ(*vl_recording::read_file(dir / "mousemoves-3.json"), "[\n" + event_text(mouse("mouseMoved", 1, 2)) + "\n]");
}

TEST(EventFile, BuffersBeyondOneBlockAndClosesUnfinishedWhenDropped) {
  const fs::path dir = fresh_folder("event_files_many");
  {
    // The inner scope destroys the file before its text is read back, which is what writes out the
    // bytes still held in memory.
    auto file = EventFile::create(dir / "moves.json");
    ASSERT_TRUE(file);
    // Each event takes over 100 bytes, so 500 of them come to more than 50 KB.
    for (int i = 0; i < 500; ++i) ASSERT_TRUE(file->write(mouse("mouseMoved", i, i)));
    EXPECT_EQ(file->count(), 500u);
  }
  // Dropped without finishing: everything written, no closing bracket.
  const std::string text = *vl_recording::read_file(dir / "moves.json");
  // Compares just the tail, as long as the last event, so anything written after that event would
  // make this fail.
  EXPECT_EQ(text.substr(text.size() - event_text(mouse("mouseMoved", 499, 499)).size()),
            event_text(mouse("mouseMoved", 499, 499)));
  // One newline comes before each event and none after the last, so 500 events give exactly 500.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 500);
}

TEST(EventFile, CreateFailuresNameThePath) {
  const fs::path dir = fresh_folder("event_files_fail");
  // A folder under the name of the clicks file makes creation fail after the keystrokes file has
  // been opened.
  fs::create_directories(dir / "mouseclicks-0.json");
  auto files = SessionEventFiles::create(dir, 0);
  ASSERT_FALSE(files);
  EXPECT_EQ(files.error().fmt(), "I/O error at " + (dir / "mouseclicks-0.json").string() + ": Is a directory");
  EXPECT_EQ(*vl_recording::read_file(dir / "keystrokes-0.json"), "[");  // closed, not finished
}

TEST(EventFile, FailedFinishStopsAndClosesTheRestUnfinished) {
  const fs::path dir = fresh_folder("event_files_full");
  fs::create_symlink("/dev/full", dir / "keystrokes-0.json");  // every write fails: no space
  auto files = SessionEventFiles::create(dir, 0);
  // Creation succeeds even on the full device, because the opening bracket is still held in memory
  // and the error only shows on finishing.
  ASSERT_TRUE(files);
  ASSERT_TRUE(files->write(mouse("mouseMoved", 1, 2)));
  auto finished = files->finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error().fmt(), "I/O error at " + (dir / "keystrokes-0.json").string() + ": No space left on device");
  EXPECT_EQ(*vl_recording::read_file(dir / "mouseclicks-0.json"), "[");
  // The event was still written out on closing, only without the bracket that a finished file has.
  EXPECT_EQ(*vl_recording::read_file(dir / "mousemoves-0.json"), "[\n" + event_text(mouse("mouseMoved", 1, 2)));
}

}  // namespace
}  // namespace vl_recording::input
