// The files the program writes keep their bytes: a package saved after edits, a renamed preset's
// description and a recording folder (metadata, input events, cursor list and images) are
// compared byte for byte with copies checked in under tests/fixtures/stored. A change to any
// writer that alters what users' files hold shows here first.

#include "package_fixture.h"
#include "vl_project/file_io.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_project/preset.h"
#include "vl_recording/cursor/cursor_store.h"
#include "vl_recording/input/event_file.h"
#include "vl_recording/metadata/metadata_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace vl_project {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::package_copy;

// The build has to define VL_SOURCE_DIR as a string. The stored copies are read from the source
// tree, and the tests write to other folders.
const fs::path kStored = fs::path(VL_SOURCE_DIR) / "libs/vl_project/tests/fixtures/stored";

// Every regular file below `root`, by its path relative to it.
std::map<std::string, std::string> files_below(const fs::path& root) {
  // The map sorts by name, so the order in which the directory iterator happens to return entries
  // does not affect the comparison.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Only regular files are gathered, so an empty folder plays no part in the comparison.
    if (!entry.is_regular_file()) continue;
    auto bytes = read_file(entry.path());
    EXPECT_TRUE(bytes) << entry.path();
    // A file that cannot be read is still entered, with empty content, so its name does not also
    // show up as missing.
    files[fs::relative(entry.path(), root).generic_string()] = bytes ? *bytes : std::string();
  }
  return files;
}

// The save time is the one member a save always changes; it is blanked on both sides.
std::string without_save_time(std::string text) {
  // The space after the colon belongs to the key as the indented files hold it; text printed
  // compactly would not match.
  const std::string key = "\"lastSavedAt\": ";
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const auto end = text.find_first_of(",\n", at);
    // Replaces what lies between the key and the next comma or line end, so that "lastSavedAt":
    // null, turns into "lastSavedAt": "*", and the comma stays. The position remains on the key
    // just handled, which is why the next search starts at at + 1.
    text.replace(at + key.size(), end - at - key.size(), "\"*\"");
  }
  return text;
}

void expect_same_files(const fs::path& written, const fs::path& stored) {
  auto got = files_below(written);
  auto want = files_below(stored);
  // The backup is blanked as well, since it is a project document with a save time of its own.
  // Other files are compared exactly as they are.
  for (auto* files : {&got, &want})
    for (auto& [name, bytes] : *files)
      if (name.ends_with("project.json") || name.ends_with("project.json.bak")) bytes = without_save_time(bytes);
  std::vector<std::string> got_names, want_names;
  for (const auto& [name, bytes] : got) got_names.push_back(name);
  for (const auto& [name, bytes] : want) want_names.push_back(name);
  // The name lists are compared as a whole, which reports both missing and extra files. The loop
  // after it compares contents only for names found on both sides, so one missing file does not
  // hide differences in the others.
  EXPECT_EQ(got_names, want_names);
  for (const auto& [name, bytes] : want) {
    if (auto it = got.find(name); it != got.end()) {
      EXPECT_EQ(it->second, bytes) << name;
    }
  }
}

TEST(StoredFiles, PackageSavedAfterEdits) {
  const fs::path folder = package_copy("Native.vorelle", "stored_package");
  auto package = open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  Config& config = package->project.config;
  // The values are ones whose printed form can easily change: fractions, a negative zero, large
  // and small exponents, quotes, control characters and a line separator. 9007199254740993.0 is
  // 2^53 + 1, which a double cannot hold, so the number that gets saved is 9007199254740992.
  config.cursor.size = 2.5;
  config.output.padding_ratio01 = 0.125;
  config.styles.background.color = "#204060";
  config.crop.rect01 = {0.1, 0.2, 0.7, 0.6};
  package->project.name = "Stored \"bytes\" \u00e9";
  package->project.data.insert("numbers", vl_json::Array{3.0, -0.0, 1e21, 0.1, 9007199254740993.0, -2.5e-8});
  package->project.data.insert("text", "line\nbreak\t\"quoted\" \\ \u0001 \u2028");
  ASSERT_TRUE(save_project(*package));
  expect_same_files(folder, kStored / "Native.vorelle");
}

TEST(StoredFiles, RenamedPresetDescription) {
  const fs::path presets = fresh_folder("stored_preset");
  // Works on a copy, because renaming changes files on disk and the checked-in input has to stay
  // as it is.
  fs::copy(kStored / "preset-input", presets, fs::copy_options::recursive);
  auto preset = preset::read_preset(presets / "Bright.vorellepreset");
  ASSERT_TRUE(preset) << preset.error().fmt();
  ASSERT_TRUE(preset::rename_preset(*preset, "Bright \u00e9 2"));
  // Comparing the whole folder also shows a file left behind under the old name.
  expect_same_files(presets, kStored / "preset");
}

TEST(StoredFiles, RecordingFolder) {
  using namespace vl_recording;
  // The recording lies one level below the fresh folder, and the parent is what gets compared at
  // the end. Names therefore start with "recording/" on both sides, and a file written beside the
  // recording folder would be noticed.
  const fs::path folder = fresh_folder("stored_recording") / "recording";
  fs::create_directories(folder / "cursors");

  RecordingInfo info;
  // Whole and fractional numbers are mixed, such as 20 next to 600.5, and the second audio channel
  // has no name, so the stored metadata covers these forms too.
  info.crop = Rect{10, 20, 800, 600.5};
  info.excluded_window_ids = {7, 9};
  info.bounds_moves = {{1500.25, 30, 40}};
  info.bounds = Rect{0, 0, 1440, 900};
  info.refresh_rate = 59.94;
  info.display_id = 1;
  info.version = "vorelle-0.1.72";
  info.audio = {{"Built-in Mic", "microphone", 2}, {std::nullopt, "systemAudio", 3}};
  info.camera = CameraChannel{"Cam", 4};
  info.capture_keystrokes = true;
  info.sessions = {{0, 12.25, 37.25, 1700000000000.5, 1700000000025.5},
                   {1, 40, 1040.125, 1700000000028.25, 1700000001028.375}};
  ASSERT_TRUE(metadata::write_metadata(info, folder, "finished"));

  auto events = input::SessionEventFiles::create(folder, 0);
  ASSERT_TRUE(events);
  // Sets only what the three events share. Each event then fills in different optional members, so
  // the stored lines also show how unset ones are written.
  auto event = [](std::string type, double process_ms, double unix_ms) {
    InputEvent e;
    e.type = std::move(type);
    e.process_time_ms = process_ms;
    e.unix_time_ms = unix_ms;
    return e;
  };
  InputEvent move = event("mouseMoved", 13.5, 1700000000001.75);
  move.x = 100.5;
  move.y = 7;
  move.cursor_id = "arrow";
  InputEvent down = event("mouseDown", 20, 1700000000008.25);
  down.x = 101;
  down.y = 8;
  down.button = "left";
  down.active_modifiers = {"shift"};
  InputEvent key = event("keyDown", 30.125, 1700000000018.5);
  key.character = "\u00e9\"";
  key.key_code = 38;
  key.is_a_repeat = false;
  for (const InputEvent* e : {&move, &down, &key}) ASSERT_TRUE(events->write(*e));
  ASSERT_TRUE(events->finish());

  cursor::CursorStore store(folder, 1.5);
  auto image = [](std::uint32_t side, std::uint8_t seed) {
    cursor::CursorImage im;
    im.width = im.height = side;
    // Four bytes per pixel follow a fixed pattern cut to eight bits: with seed 1, byte 37 is 37 *
    // 7 + 1 = 260, which is stored as 4. Fixed pixels keep the images and their hashes the same on
    // each run.
    for (std::uint32_t i = 0; i < side * side * 4; ++i) im.pixels.push_back(static_cast<std::uint8_t>(i * 7 + seed));
    im.hot_spot_x = 1;
    im.hot_spot_y = 2;
    return im;
  };
  const auto arrow = image(48, 1);
  ASSERT_TRUE(store.save_image("arrow", true, arrow, cursor::pixel_hash(arrow.pixels)));
  // The id of this cursor is derived from its pixel hash, so changing the pattern, the size or the
  // hash changes the stored id as well.
  const auto custom = image(3, 5);
  ASSERT_TRUE(store.save_image(cursor::custom_cursor_id(cursor::pixel_hash(custom.pixels)), false, custom,
                               cursor::pixel_hash(custom.pixels)));
  expect_same_files(folder.parent_path(), kStored / "recording");
}

}  // namespace
}  // namespace vl_project
