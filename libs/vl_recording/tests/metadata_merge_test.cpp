/*
 * Checks how the second recording's input events, cursors and cursor pictures are joined onto the
 * first's. Each test builds two recording folders, runs the merge and compares the files it writes
 * to a work folder, along with the recorders it reports as still to be added to the joined
 * metadata. Times move onto the first recording's clock and positions into its screen area. Cursor
 * pictures go through a separate call that copies straight into the first folder and returns a
 * record for undoing the copy.
 */
#include "vl_recording/folder/metadata_merge.h"

#include "test_folder.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_recording/file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vl_recording::merge {
namespace {

namespace fs = std::filesystem;


// What one merge needs: both sources, the layout that maps positions, and the folder that receives
// the merged files.
struct Join {
  JoinSource first, second;
  JoinLayout layout;
  fs::path work;
};

// Two recordings side by side: the first starts at 1000 and runs 5000 ms, the second starts at 200;
// both capture a 100x50 area at (10, 20) with one point per pixel.
Join two_recordings(std::string_view name, std::string_view first_metadata, std::string_view second_metadata) {
  const fs::path root = fresh_folder(name);
  Join j;
  j.first.folder = root / "first";
  j.second.folder = root / "second";
  // Merged files land here and not beside the first recording's own, so a test can compare them
  // without the originals changing.
  j.work = j.first.folder / ".join";
  fs::create_directories(j.work);
  fs::create_directories(j.second.folder);
  j.first.video.duration_ms = 5000;
  j.first.metadata = json_value(first_metadata);
  j.first.session = json_value(R"({"outputFilename": "s.m3u8", "durationMs": 5000, "processTimeStartMs": 1000,)"
                         R"( "processTimeEndMs": 6000, "unixStartMs": 7, "unixEndMs": 5007})");
  // With the length of 5000 ms the first recording ends at 6000 on its own clock. The second
  // starts at 200, so its times shift by 6000 - 200 = 5800.
  j.first.session_start_ms = 1000;
  j.first.screen_rect = {10, 20, 100, 50};
  j.second.video.duration_ms = 3000;
  j.second.metadata = json_value(second_metadata);
  j.second.session_start_ms = 200;
  j.second.screen_rect = {10, 20, 100, 50};
  // No parts, a 100x50 frame, and the second picture at the origin in its own size with one point
  // per pixel. Positions therefore pass through unscaled unless a test changes the layout.
  j.layout = {std::nullopt, 100, 50, {0, 0}, {100, 50}, {1, 1}};
  return j;
}

// Names a file for moves and one for keys but none for clicks. The files don't exist until a test
// writes them.
constexpr std::string_view kSecondInput =
    R"({"recorders": [{"type": "input", "configuration": {"k": 1}, "sessions": [{"processTimeStartMs": 200,)"
    R"( "mouseMovesFilename": "m.json", "keyStrokesFilename": "k.json"}]}]})";

TEST(MetadataMerge, SecondEventsRunOnAfterTheFirstOnItsClock) {
  Join j = two_recordings("merge_clock",
                          R"({"recorders": [{"type": "input", "sessions": [{"processTimeStartMs": 1000,)"
                          R"( "mouseMovesFilename": "moves.json"}]}]})",
                          kSecondInput);
  // The first recording ends at 6000, so the event at 5999.5 stays while those at 6000 and 7000
  // are dropped.
  ASSERT_TRUE(write_test_file(j.first.folder / "moves.json",
                              R"([{"processTimeMs": 5999.5, "a": 1}, {"processTimeMs": 6000}, {"processTimeMs": 7000}])"));
  // Keys stay in place; a position without "y" stays as it is.
  ASSERT_TRUE(write_test_file(j.second.folder / "m.json",
                              R"([{"type": "move", "processTimeMs": 250, "unixTimeMs": 1000, "x": 3}, {"x": 1}])"));
  // 1200 + 5800 gives the 7000 expected below.
  ASSERT_TRUE(write_test_file(j.second.folder / "k.json", R"([{"processTimeMs": 1200}])"));
  std::vector<vl_json::Value> added;
  ASSERT_TRUE(merge_input_and_cursors(j.first, j.second, j.layout, j.work, j.first.metadata, added));
  // The output keeps the file name from the first recording's metadata. Both clocks of the
  // second's event shift by 5800: 250 becomes 6050 and 1000 becomes 6800. Its other event, {"x":
  // 1}, has no process time and is left out.
  EXPECT_EQ(file_text(j.work / "moves.json"),
            "[\n{\"processTimeMs\":5999.5,\"a\":1},\n"
            "{\"type\":\"move\",\"processTimeMs\":6050.0,\"unixTimeMs\":6800.0,\"x\":3}\n]");
  // Neither recording names a clicks file, yet an empty list is written under the default name.
  EXPECT_EQ(file_text(j.work / "mouseclicks-0.json"), "[\n\n]");
  EXPECT_EQ(file_text(j.work / "keystrokes-0.json"), "[\n{\"processTimeMs\":7000.0}\n]");
  EXPECT_TRUE(added.empty());  // the first already has its input recorder
}

TEST(MetadataMerge, PositionsFollowTheSecondsBoundsMovesIntoTheFirstsScreen) {
  Join j = two_recordings("merge_positions", R"({"recorders": []})", kSecondInput);
  j.first.bounds_moves = {{500, 300, 400}, {900, 600, 700}};  // the first ends with its area at (600, 700)
  // One event falls just before this move and one exactly on it, which shows that a move counts
  // from its own time onward.
  j.second.bounds_moves = {{300, 50, 60}};
  j.layout.second_size = {200, 100};  // the second picture drawn at twice its size
  j.layout.points_per_pixel = {0.5, 0.25};
  // The two positions differ by (40, 40), as do the two area corners, so both events must land on
  // the same spot.
  ASSERT_TRUE(write_test_file(j.second.folder / "m.json",
                              R"([{"processTimeMs": 299, "x": 60, "y": 45}, {"processTimeMs": 300, "x": 100, "y": 85}])"));
  std::vector<vl_json::Value> added;
  ASSERT_TRUE(merge_input_and_cursors(j.first, j.second, j.layout, j.work, j.first.metadata, added));
  // Before the move: from the captured area's corner (10, 20): (50/100*200)*0.5+600, (25/50*100)*0.25+700.
  // From the move on: from (50, 60).
  EXPECT_EQ(file_text(j.work / "mousemoves-0.json"),
            "[\n{\"processTimeMs\":6099.0,\"x\":650.0,\"y\":712.5},\n{\"processTimeMs\":6100.0,\"x\":650.0,\"y\":712.5}\n]");
}

TEST(MetadataMerge, FirstWithoutInputGetsDefaultFilesAndOneInputRecorder) {
  Join j = two_recordings("merge_new_input", R"({"recorders": []})", kSecondInput);
  std::vector<vl_json::Value> added;
  ASSERT_TRUE(merge_input_and_cursors(j.first, j.second, j.layout, j.work, j.first.metadata, added));
  // The second's metadata names m.json and k.json, but neither was written here. Missing event
  // files count as empty and don't fail the merge.
  for (std::string_view name : {"mousemoves-0.json", "mouseclicks-0.json", "keystrokes-0.json"})
    EXPECT_EQ(file_text(j.work / std::string(name)), "[\n\n]") << name;
  ASSERT_EQ(added.size(), 1u);
  // The configuration is copied from the second's input recorder, while the times come from the
  // first's screen session. That session's outputFilename is not carried over.
  EXPECT_EQ(vl_json::print_compact(added[0]),
            R"({"configuration":{"k":1},"id":"channel-0-input","sessions":[{"durationMs":5000,)"
            R"("processTimeStartMs":1000,"processTimeEndMs":6000,"unixStartMs":7,"unixEndMs":5007,)"
            R"("mouseMovesFilename":"mousemoves-0.json","mouseClicksFilename":"mouseclicks-0.json",)"
            R"("keyStrokesFilename":"keystrokes-0.json"}],"type":"input"})");
}

TEST(MetadataMerge, SecondWithoutInputMergesNothing) {
  // An input recorder without sessions counts as no input at all. The cursors are skipped along
  // with it, although cursors.json exists and has an entry.
  for (std::string_view second : {R"({"recorders": [{"type": "cursor"}]})",
                                  R"({"recorders": [{"type": "input", "sessions": []}, {"type": "cursor"}]})"}) {
    Join j = two_recordings("merge_no_input", R"({"recorders": []})", second);
    ASSERT_TRUE(write_test_file(j.second.folder / "cursors.json", R"([{"id": "a"}])"));
    std::vector<vl_json::Value> added;
    ASSERT_TRUE(merge_input_and_cursors(j.first, j.second, j.layout, j.work, j.first.metadata, added));
    EXPECT_TRUE(fs::is_empty(j.work)) << second;
    EXPECT_TRUE(added.empty()) << second;
  }
}

TEST(MetadataMerge, CursorsJoinOnceByIdUnderTheJoinedName) {
  // The input recorder's empty session is needed: without one the merge would stop before reaching
  // the cursors.
  const std::string second = R"({"recorders": [{"type": "input", "sessions": [{}]}, {"type": "cursor"}]})";
  struct Case {
    const char* what;
    const char* first_metadata;
    const char* written;  // in the work folder
    // How many cursor recorders the merge should add, 0 or 1; it also serves as a flag below.
    std::size_t added;
  } cases[] = {
      {"joined cursor recorder names its file", R"({"recorders": [{"type": "cursor", "cursorsInfoFile": "c.json"}]})",
       "c.json", 0},
      {"no cursor recorder in the joined metadata", R"({"recorders": []})", "cursors.json", 1},
  };
  for (const Case& c : cases) {
    Join j = two_recordings("merge_cursors", c.first_metadata, second);
    ASSERT_TRUE(write_test_file(j.first.folder / "c.json", R"([{"id": "a", "n": 1}])"));
    // The entries try an id the first already has, an id repeated within this list, a missing id
    // and a null id.
    ASSERT_TRUE(write_test_file(j.second.folder / "cursors.json",
                                R"([{"id": "a", "n": 2}, {"id": "b"}, {"id": "b", "n": 3}, {"n": 4}, {"id": null}])"));
    std::vector<vl_json::Value> added;
    ASSERT_TRUE(merge_input_and_cursors(j.first, j.second, j.layout, j.work, j.first.metadata, added)) << c.what;
    // If both lists hold "a", the first's entry wins. In the second case the first has no cursor
    // recorder, so its c.json is not read and the second's "a" is used.
    const std::string first_part = c.added ? "{\"id\":\"a\",\"n\":2},\n" : "{\"id\":\"a\",\"n\":1},\n";
    EXPECT_EQ(file_text(j.work / c.written), "[\n" + first_part + "{\"id\":\"b\"},\n{\"n\":4}\n]") << c.what;
    ASSERT_EQ(added.size(), 1 + c.added) << c.what;  // the input recorder, then the cursor recorder
    if (c.added) {
      EXPECT_EQ(vl_json::print_compact(added[1]),
                R"({"configuration":{},"cursorImagesFolder":"cursors","cursorsInfoFile":"cursors.json",)"
                R"("id":"channel-0-cursor","type":"cursor"})");
    }
  }
}

TEST(MetadataMerge, NamesLeadingOutOfTheFolderAreMissing) {
  Join j = two_recordings(
      "merge_names",
      R"({"recorders": [{"type": "input", "sessions": [{"mouseMovesFilename": "../outside.json"}]},)"
      R"( {"type": "cursor", "cursorsInfoFile": "/tmp/x.json", "cursorImagesFolder": ".."}]})",
      R"({"recorders": [{"type": "input", "sessions": [{"mouseMovesFilename": "../../outside.json"}]},)"
      R"( {"type": "cursor", "cursorsInfoFile": "../outside.json", "cursorImagesFolder": "../first"}]})");
  const fs::path outside = j.first.folder.parent_path() / "outside.json";
  // The entry would pass both the time cut and the id check, so the empty lists below show that
  // the file wasn't read. It is compared afterwards to show that it wasn't overwritten either.
  ASSERT_TRUE(write_test_file(outside, R"([{"processTimeMs": 0, "id": "x"}])"));
  std::vector<vl_json::Value> added;
  ASSERT_TRUE(merge_input_and_cursors(j.first, j.second, j.layout, j.work, j.first.metadata, added));
  EXPECT_EQ(file_text(outside), R"([{"processTimeMs": 0, "id": "x"}])");
  // A name that leads out of the folder is treated as absent, so the output goes to the default
  // name.
  EXPECT_EQ(file_text(j.work / "mousemoves-0.json"), "[\n\n]");
  EXPECT_EQ(file_text(j.work / "cursors.json"), "[\n\n]");
  // The second names "../first" as its picture folder. The call succeeds but copies nothing and
  // doesn't create the target folder.
  ASSERT_TRUE(copy_cursor_images(j.first, j.second));
  EXPECT_FALSE(fs::exists(j.first.folder / "cursors"));
}

TEST(MetadataMerge, CursorPicturesCopiedWithoutReplacing) {
  Join j = two_recordings("merge_pictures", R"({"recorders": []})",
                          R"({"recorders": [{"type": "cursor", "cursorImagesFolder": "pics"}]})");
  fs::create_directories(j.second.folder / "pics" / "sub");
  ASSERT_TRUE(write_test_file(j.second.folder / "pics" / "a.png", "second a"));
  ASSERT_TRUE(write_test_file(j.second.folder / "pics" / "b.png", "second b"));
  fs::create_directories(j.first.folder / "cursors");
  ASSERT_TRUE(write_test_file(j.first.folder / "cursors" / "a.png", "first a"));
  // The first names no picture folder, so the copy goes to the default, "cursors". A picture
  // already there keeps its content, and the subfolder is skipped.
  auto copied = copy_cursor_images(j.first, j.second);
  ASSERT_TRUE(copied);
  EXPECT_EQ(file_text(j.first.folder / "cursors" / "a.png"), "first a");
  EXPECT_EQ(file_text(j.first.folder / "cursors" / "b.png"), "second b");
  EXPECT_FALSE(fs::exists(j.first.folder / "cursors" / "sub"));
  // Taken out again, only what the copy added goes.
  EXPECT_EQ(copied->files, std::vector<fs::path>{j.first.folder / "cursors" / "b.png"});
  copied->remove();
  EXPECT_FALSE(fs::exists(j.first.folder / "cursors" / "b.png"));
  EXPECT_EQ(file_text(j.first.folder / "cursors" / "a.png"), "first a");

  // Nothing named, or a folder that is not there: nothing to do.
  j.second.metadata = json_value(R"({"recorders": [{"type": "cursor", "cursorImagesFolder": "gone"}]})");
  EXPECT_TRUE(copy_cursor_images(j.first, j.second));
  j.second.metadata = json_value(R"({"recorders": []})");
  EXPECT_TRUE(copy_cursor_images(j.first, j.second));
}

// The keys come out in a fixed order whatever the input order, with null for a missing time, and
// other keys such as "x" are dropped. A session that isn't an object gives null for all five
// times.
TEST(MetadataMerge, SessionSkeletonTakesTheFiveTimes) {
  EXPECT_EQ(vl_json::print_compact(session_skeleton(json_value(R"({"unixEndMs": 9, "durationMs": 1, "x": 2})"), "a.m4a")),
            R"({"outputFilename":"a.m4a","durationMs":1,"processTimeStartMs":null,"processTimeEndMs":null,)"
            R"("unixStartMs":null,"unixEndMs":9})");
  EXPECT_EQ(vl_json::print_compact(session_skeleton(json_value("3"), "")),
            R"({"outputFilename":"","durationMs":null,"processTimeStartMs":null,"processTimeEndMs":null,)"
            R"("unixStartMs":null,"unixEndMs":null})");
}

}  // namespace
}  // namespace vl_recording::merge
