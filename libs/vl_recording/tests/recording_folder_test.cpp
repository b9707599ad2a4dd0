// A whole recording folder written by the recording side reads back equal through the package
// side's readers.
#include "test_folder.h"
#include "vl_recording/file_read.h"
#include "vl_recording/cursor_info.h"
#include "vl_recording/input_event.h"
#include "vl_recording/metadata.h"
#include "vl_recording/cursor/cursor_store.h"
#include "vl_recording/input/event_file.h"
#include "vl_recording/metadata/metadata_reader.h"
#include "vl_recording/metadata/metadata_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vl_recording {
namespace {

namespace fs = std::filesystem;

TEST(RecordingFolder, WrittenFolderReadsBackThroughBothReaders) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "recording_folder";
  fs::remove_all(dir);
  fs::create_directories(dir / "cursors");

  cursor::CursorStore store(dir, 2);
  cursor::CursorImage arrow{std::vector<std::uint8_t>(64 * 64 * 4, 0x80), 64, 64, 3, 5};
  ASSERT_TRUE(store.save_image("arrow", true, arrow, cursor::pixel_hash(arrow.pixels)));
  cursor::CursorImage custom{std::vector<std::uint8_t>(4 * 2 * 4, 0x11), 4, 2, 0, 0};
  const std::string custom_id = cursor::custom_cursor_id(cursor::pixel_hash(custom.pixels));
  ASSERT_TRUE(store.save_image(custom_id, false, custom, cursor::pixel_hash(custom.pixels)));

  std::vector<vl_recording::InputEvent> written;
  auto files = input::SessionEventFiles::create(dir, 0);
  ASSERT_TRUE(files);
  const char* types[] = {"mouseMoved", "mouseDown", "mouseUp", "keyDown", "keyUp", "mouseDragged"};
  for (int i = 0; i < 60; ++i) {
    vl_recording::InputEvent e;
    e.type = types[i % 6];
    e.process_time_ms = 1000 + i * 16.5;
    e.unix_time_ms = 1.7e12 + i;
    if (e.type.starts_with("mouse")) {
      e.x = i * 1.25;
      e.y = 360;
      e.cursor_id = i % 4 ? "arrow" : custom_id;
      if (e.type != "mouseMoved") e.button = "left";
    } else {
      e.character = e.type == "keyDown" ? "k" : "";
      e.is_a_repeat = false;
      e.active_modifiers = {"shift"};
    }
    written.push_back(e);
    ASSERT_TRUE(files->write(e));
  }
  ASSERT_TRUE(files->finish());

  RecordingInfo info;
  info.bounds = {0, 0, 1920, 1080};
  info.version = "vorelle-0.1.72";
  info.capture_keystrokes = true;
  info.audio = {{"mic", "microphone", 2}};
  info.sessions = {{0, 1000, 1990.5, 1.7e12, 1.7e12 + 990.5}};
  auto from_writer = metadata::write_metadata(info, dir, "complete");
  ASSERT_TRUE(from_writer) << from_writer.error().fmt();

  // Through the text reader of the package side, and through the value reader.
  auto from_text = vl_recording::load_recording_metadata(dir);
  ASSERT_TRUE(from_text) << from_text.error().fmt();
  EXPECT_EQ(*from_text, *from_writer);
  EXPECT_EQ(*metadata::read_metadata(*vl_json::parse(*vl_recording::read_file(dir / "metadata-raw.json"))),
            *from_text);

  const vl_recording::RecorderEntry& input = from_text->recorders.at(1);
  ASSERT_EQ(input.type, "input");
  auto events = vl_recording::load_input_events(dir, input.sessions.at(0));
  ASSERT_TRUE(events) << events.error().fmt();
  std::vector<vl_recording::InputEvent> read;
  for (const auto* list : {&events->mouse_moves, &events->mouse_clicks, &events->key_strokes})
    read.insert(read.end(), list->begin(), list->end());
  std::vector<vl_recording::InputEvent> expected;
  for (input::EventKind kind : {input::EventKind::MouseMoves, input::EventKind::MouseClicks, input::EventKind::KeyStrokes})
    for (const auto& e : written)
      if (input::route(e.type) == kind) expected.push_back(e);
  EXPECT_EQ(read, expected);

  auto cursors = vl_recording::load_cursors(dir);
  ASSERT_TRUE(cursors) << cursors.error().fmt();
  EXPECT_EQ(*cursors, store.entries());
  EXPECT_EQ((*cursors)[0].standard_size, (vl::Size{32, 32}));
  for (const auto& c : *cursors) EXPECT_TRUE(fs::is_regular_file(*vl_recording::cursor_image_path(dir, c.id)));
}

}  // namespace
}  // namespace vl_recording
