/*
 * Tests reading and writing whole event lists, and cutting a recording's input events to a given
 * length. The first tests cover the exact text, a write that fails partway and the kinds of read
 * error. The later ones run cut_input_events from a source folder into a separate target folder.
 * It finds the file names and the start time in the metadata, and the cut time is that start plus
 * the length.
 */
#include "vl_recording/folder/event_lists.h"

#include "test_folder.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_recording/file_read.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace vl_recording::merge {
namespace {

namespace fs = std::filesystem;



TEST(EventFiles, WrittenFormByteForByte) {
  const fs::path dir = fresh_folder("event_lists_form");
  // An empty list has two newlines between its brackets, and elements may be any JSON value, not
  // only objects.
  struct Case {
    std::vector<vl_json::Value> events;
    std::string_view text;
  } cases[] = {
      {{}, "[\n\n]"},
      {{json_value(R"({"type":"mouseMoved","x":1.5})")}, "[\n{\"type\":\"mouseMoved\",\"x\":1.5}\n]"},
      // Keys stay in the element's own order, not sorted.
      {{json_value(R"({"z": 1, "a": [1, 2]})"), json_value("7"), json_value(R"("text")")}, "[\n{\"z\":1,\"a\":[1,2]},\n7,\n\"text\"\n]"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write_events(dir / "e.json", c.events));
    EXPECT_EQ(file_text(dir / "e.json"), c.text);
    // Reading the text back must give equal values, so the writer and the reader are checked
    // against each other.
    auto back = read_events(dir / "e.json");
    ASSERT_TRUE(back) << back.error().fmt();
    EXPECT_EQ(*back, c.events);
  }
}

// A list written over an old one is replaced whole: a write the system refuses partway (a full
// disk; here a file size limit) leaves the old list as it was, never a cut one.
TEST(EventFiles, AWriteRefusedPartwayLeavesTheOldListWhole) {
  const fs::path dir = fresh_folder("event_lists_refused");
  const std::vector<vl_json::Value> old_events = {json_value(R"({"type":"mouseMoved","x":1})")};
  ASSERT_TRUE(write_events(dir / "e.json", old_events));
  // At 38 bytes an event this comes to about 80 KB, far above the 4096 bytes allowed below.
  std::vector<vl_json::Value> many(2000, json_value(R"({"type":"mouseMoved","x":1.25,"y":2.5})"));
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // Starts as a copy so that the hard limit stays as it was. Lowering that too would keep an
  // ordinary process from raising the soft limit again.
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only kept here and checked after the limit and the handler are back, so that
  // reporting a failure is not held to the small limit.
  const auto written = write_events(dir / "e.json", many);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  auto back = read_events(dir / "e.json");
  ASSERT_TRUE(back) << back.error().fmt();
  EXPECT_EQ(*back, old_events);
}

TEST(EventFiles, ReadKeepsKeyOrderAndRefusesWhatIsNoList) {
  const fs::path dir = fresh_folder("event_lists_read");
  // Whitespace around the list is accepted, but other text after it is not, as "[1] x" below
  // shows.
  ASSERT_TRUE(write_test_file(dir / "e.json", "  [{\"b\":1,\"a\":2}]\n "));
  auto events = read_events(dir / "e.json");
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ(vl_json::print_compact((*events)[0]), R"({"b":1,"a":2})");

  // An empty or blank file is a JSON error, whereas a missing file reads as an empty list.
  for (std::string_view bad : {"", "  \n", "{}", "[1] x", "[1,"}) {
    ASSERT_TRUE(write_test_file(dir / "bad.json", bad));
    auto read = read_events(dir / "bad.json");
    ASSERT_FALSE(read) << bad;
    EXPECT_TRUE(read.error().is<RecordingError::Json>()) << bad;
    EXPECT_TRUE(read.error().fmt().starts_with("JSON: ")) << read.error().fmt();
  }
}

TEST(EventFiles, MissingFileIsEmptyListOtherFailuresAreIo) {
  const fs::path dir = fresh_folder("event_lists_missing");
  for (const fs::path& missing : {dir / "none.json", dir / "no-folder" / "none.json"}) {
    auto read = read_events(missing);
    ASSERT_TRUE(read) << missing;
    EXPECT_TRUE(read->empty());
  }
  ASSERT_TRUE(write_test_file(dir / "plain", "x"));
  EXPECT_TRUE(read_events(dir / "plain" / "below.json"));  // a file on the path: missing too

  // A folder in the file's place exists but cannot be read, so it must not pass for a missing
  // file.
  fs::create_directory(dir / "folder.json");
  auto folder = read_events(dir / "folder.json");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().fmt(), "I/O error at " + (dir / "folder.json").string() + ": Is a directory");
  auto unwritable = write_events(dir / "folder.json", {});
  ASSERT_FALSE(unwritable);
  EXPECT_TRUE(unwritable.error().is<RecordingError::Io>());
}

// The input recorder and the screen's first sessions as metadata.json holds them.
vl_json::Value recording(std::string_view input_session, std::string_view screen = "display",
                         std::string_view screen_session = R"({"processTimeStartMs": 500})") {
  // The screen recorder comes first and the input recorder second. Each session text goes between
  // the brackets of a list, so it may hold one session, several separated by commas, or none.
  return json_value(std::string(R"({"recorders": [{"type": ")") + std::string(screen) + R"(", "sessions": [)" +
              std::string(screen_session) + R"(]}, {"type": "input", "sessions": [)" + std::string(input_session) +
              "]}]}");
}

// With a start of 1000 and a length of 1000 the cut falls at 2000. That keeps 1999.5 and 1000 and
// drops the event at exactly 2000, the time given as a string, the bare 5 and the object without a
// time. The last event is out of order, so a cut that stopped at the first late event would lose
// it.
const char* const kMoves =
    R"([{"processTimeMs": 1999.5, "x": 1}, {"processTimeMs": 2000}, {"processTimeMs": "1000"}, 5, {"x": 2},)"
    R"( {"processTimeMs": 1000, "y": 3, "x": 4}])";

TEST(EventFiles, CutKeepsEventsStrictlyBeforeTheCutTime) {
  const fs::path src = fresh_folder("event_lists_cut_src");
  const fs::path dst = fresh_folder("event_lists_cut_dst");
  ASSERT_TRUE(write_test_file(src / "moves.json", kMoves));
  ASSERT_TRUE(write_test_file(src / "clicks.json", R"([{"processTimeMs": 0}])"));
  // The input session's own start of 1000 goes before the display's 500. With 500 the cut would
  // fall at 1500 and the event at 1999.5 would be lost.
  const vl_json::Value metadata = recording(
      R"({"processTimeStartMs": 1000, "mouseMovesFilename": "moves.json", "mouseClicksFilename": "clicks.json",)"
      R"( "keyStrokesFilename": "keys-missing.json"})");
  ASSERT_TRUE(cut_input_events(src, dst, metadata, 1000));
  EXPECT_EQ(file_text(dst / "moves.json"),
            "[\n{\"processTimeMs\":1999.5,\"x\":1},\n{\"processTimeMs\":1000,\"y\":3,\"x\":4}\n]");
  // An event at 0 lies before the session's start and is still kept, since only the upper end is
  // cut.
  EXPECT_EQ(file_text(dst / "clicks.json"), "[\n{\"processTimeMs\":0}\n]");
  // A named file that is not in the source folder is no error, and no empty list is written for
  // it.
  EXPECT_FALSE(fs::exists(dst / "keys-missing.json"));
  EXPECT_EQ(file_text(src / "moves.json"), kMoves);
}

TEST(EventFiles, CutStartAndWhichFilesItWrites) {
  const fs::path src = fresh_folder("event_lists_start_src");
  // The two times lie on either side of 1000, which is the screen's start of 500 plus the length
  // of 500.
  ASSERT_TRUE(write_test_file(src / "moves.json", R"([{"processTimeMs": 600}, {"processTimeMs": 1200}])"));
  fs::create_directory(src / "folder.json");
  fs::create_symlink(src / "moves.json", src / "link.json");
  ASSERT_TRUE(write_test_file(src.parent_path() / "outside.json", R"([{"processTimeMs": 0}])"));
  // The first two cases have no start in the input session, so the screen's is used. In the third
  // the screen's start is a string and does not count, so nothing is cut. The last three name a
  // folder, a link and a path that leaves the source folder, and none of these is read.
  struct Case {
    const char* what;
    vl_json::Value metadata;
    const char* moves;  // nullptr: no file written
  } cases[] = {
      {"the window's start stands in", recording(R"({"mouseMovesFilename": "moves.json"})", "window"),
       "[\n{\"processTimeMs\":600}\n]"},
      {"the display's start stands in", recording(R"({"mouseMovesFilename": "moves.json"})"),
       "[\n{\"processTimeMs\":600}\n]"},
      {"no start at all", recording(R"({"mouseMovesFilename": "moves.json"})", "display", R"({"processTimeStartMs": "5"})"),
       nullptr},
      {"no input recorder", json_value(R"({"recorders": [{"type": "display", "sessions": [{"processTimeStartMs": 0}]}]})"),
       nullptr},
      {"recorders not a list", json_value(R"({"recorders": {}})"), nullptr},
      {"a folder under the name", recording(R"({"processTimeStartMs": 0, "mouseMovesFilename": "folder.json"})"),
       nullptr},
      {"a link under the name", recording(R"({"processTimeStartMs": 0, "mouseMovesFilename": "link.json"})"), nullptr},
      {"a name leading out of the folder",
       recording(R"({"processTimeStartMs": 0, "mouseMovesFilename": "../outside.json"})"), nullptr},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so a file left by an earlier one cannot satisfy or upset the
    // checks.
    const fs::path dst = fresh_folder("event_lists_start_dst");
    // Having nothing to cut is a success in each of these cases.
    ASSERT_TRUE(cut_input_events(src, dst, c.metadata, 500)) << c.what;
    if (c.moves) {
      EXPECT_EQ(file_text(dst / "moves.json"), c.moves) << c.what;
      EXPECT_EQ(std::distance(fs::directory_iterator(dst), fs::directory_iterator()), 1) << c.what;
    } else {
      EXPECT_TRUE(fs::is_empty(dst)) << c.what;
      // The outside file has no newlines, unlike a written list, so even rewriting it with the
      // same events would show here.
      EXPECT_EQ(file_text(src.parent_path() / "outside.json"), R"([{"processTimeMs": 0}])") << c.what;
    }
  }
}

TEST(EventFiles, CutStopsAtTheFirstFailingKind) {
  const fs::path src = fresh_folder("event_lists_fail_src");
  const fs::path dst = fresh_folder("event_lists_fail_dst");
  ASSERT_TRUE(write_test_file(src / "moves.json", R"([{"processTimeMs": 0}])"));
  ASSERT_TRUE(write_test_file(src / "clicks.json", "not json"));
  // A valid list, so its absence from the target shows that the cut stopped at the clicks and not
  // that this file was at fault.
  ASSERT_TRUE(write_test_file(src / "keys.json", "[]"));
  const vl_json::Value metadata = recording(
      R"({"processTimeStartMs": 0, "mouseMovesFilename": "moves.json", "mouseClicksFilename": "clicks.json",)"
      R"( "keyStrokesFilename": "keys.json"})");
  auto cut = cut_input_events(src, dst, metadata, 10);
  ASSERT_FALSE(cut);
  EXPECT_TRUE(cut.error().is<RecordingError::Json>());
  EXPECT_TRUE(fs::exists(dst / "moves.json"));  // written before the failure, left there
  EXPECT_FALSE(fs::exists(dst / "keys.json"));
}

}  // namespace
}  // namespace vl_recording::merge
