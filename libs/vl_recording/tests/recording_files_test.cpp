// The media a recording's metadata names, and their replacement, which puts every old file back
// when any step fails.

#include "vl_recording/folder/recording_files.h"

#include <gtest/gtest.h>

#include "test_folder.h"
#include "vl_core/testing/folder_snapshot.h"

namespace vl_recording::import {
namespace {

namespace fs = std::filesystem;
using vl::testing::folder_snapshot;

TEST(RecordingFiles, NamesComeFromTheFirstRecorderOfEachTypeAndOnlyWhenPlain) {
  struct Case {
    std::string recorders;
    std::variant<RecordingFiles, std::string> expected;
  };
  const std::string screen = R"({"type":"display","sessions":[{"outputFilename":"s.m3u8"}]})";
  const Case cases[] = {
      {R"({"type":"window","sessions":[{"outputFilename":"s.m3u8"}]})", "the recording has no screen video"},
      {R"({"type":"display","sessions":[{"outputFilename":"a.m3u8"},{"outputFilename":"b.m3u8"}]})",
       "a recording that was paused and resumed cannot be extended yet"},
      {R"({"type":"display","sessions":[{"outputFilename":7}]})", "the screen video has no file"},
      {R"({"type":"display","sessions":[{"outputFilename":"../x"}]})", "the screen video has no file"},
      {R"({"type":"display","sessions":[{"outputFilename":"/tmp/x.m3u8"}]})", "the screen video has no file"},
      {screen, RecordingFiles{"s.m3u8", {}, {}, {}}},
      {(screen + R"(,{"type":"microphone","sessions":[{}]},{"type":"microphone","sessions":[{"outputFilename":"m.m4a"}]},
          {"type":"systemAudio","sessions":[{"outputFilename":"../../etc/passwd"}]},
          {"type":"webcam","sessions":[{"outputFilename":"w.mp4"}]})")
          ,
       RecordingFiles{"s.m3u8", {}, {}, "w.mp4"}},
      {(screen + R"(,{"type":"microphone","sessions":[{"outputFilename":"m.m4a"}]},
          {"type":"systemAudio","sessions":[{"outputFilename":"a.m4a"}]},
          {"type":"webcam","sessions":[{"outputFilename":"w.mp4"}]},
          {"type":"camera","sessions":[{"outputFilename":"c.m3u8"}]})")
          ,
       RecordingFiles{"s.m3u8", "m.m4a", "a.m4a", "c.m3u8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorders);
    auto files = recording_files(json_value(std::string(R"({"recorders":[)") + c.recorders + "]}"));
    if (const auto* text = std::get_if<std::string>(&c.expected)) {
      ASSERT_FALSE(files);
      EXPECT_EQ(files.error(), RecordingError::invalid_config(*text));
    } else {
      ASSERT_TRUE(files) << files.error().fmt();
      EXPECT_EQ(*files, std::get<RecordingFiles>(c.expected));
    }
  }
}

// A recording folder with an old screen playlist of three segments, a microphone file and
// files the replacement must not touch, and a work folder with a shorter screen and new sound.
struct ReplaceFolders {
  fs::path recording, work;
  std::map<std::string, std::string> before;

  explicit ReplaceFolders(std::string_view name)
      : recording(vl_recording::fresh_folder(name)), work(vl_recording::fresh_folder(std::string(name) + "-work")) {
    for (const char* f : {"s-0.m3u8", "s-0-0000.mp4", "s-0-0001.m4s", "s-0-0002.m4s", "mic.m4a", "metadata.json",
                          "s-1.m3u8", "keep.txt"})
      write_test_file(recording / f, std::string("old ") + f);
    before = folder_snapshot(recording);
    fs::create_directories(work / "cursors");
    for (const char* f : {"s-0.m3u8", "s-0-0000.mp4", "s-0-0001.m4s", "mic.m4a", "cursors/a.png"})
      write_test_file(work / f, std::string("new ") + f);
  }
};

TEST(ReplaceFiles, NewMediaTakeTheOldOnesPlaceAndTheBackupGoesOnKeep) {
  ReplaceFolders f("replace-keep");
  auto replaced = replace_files(f.recording, f.work, {"s-0.m3u8"});
  ASSERT_TRUE(replaced) << replaced.error().fmt();
  replaced->keep();
  const std::map<std::string, std::string> expected = {
      {"cursors/", ""},          {"cursors/a.png", "new cursors/a.png"},
      {"keep.txt", "old keep.txt"}, {"metadata.json", "old metadata.json"},
      {"mic.m4a", "new mic.m4a"},  {"s-0-0000.mp4", "new s-0-0000.mp4"},
      {"s-0-0001.m4s", "new s-0-0001.m4s"}, {"s-0.m3u8", "new s-0.m3u8"},
      {"s-1.m3u8", "old s-1.m3u8"},
  };
  EXPECT_EQ(folder_snapshot(f.recording), expected);
}

TEST(ReplaceFiles, EveryOldFileComesBackWhenAMoveOrALaterStepFails) {
  {  // A folder where a new file goes: the move fails halfway.
    ReplaceFolders f("replace-move-fails");
    fs::remove(f.recording / "mic.m4a");
    fs::create_directories(f.recording / "mic.m4a" / "inside");
    f.before = folder_snapshot(f.recording);
    const auto work_before = folder_snapshot(f.work);
    auto replaced = replace_files(f.recording, f.work, {"s-0.m3u8"});
    ASSERT_FALSE(replaced);
    EXPECT_TRUE(replaced.error().is<RecordingError::Io>()) << replaced.error().fmt();
    EXPECT_EQ(folder_snapshot(f.recording), f.before) << replaced.error().fmt();
    EXPECT_EQ(folder_snapshot(f.work), work_before);
  }
  {  // Moved in, then the caller's metadata write failed: the replacement is dropped unkept.
    ReplaceFolders f("replace-not-kept");
    {
      auto replaced = replace_files(f.recording, f.work, {"s-0.m3u8", "mic.m4a"});
      ASSERT_TRUE(replaced) << replaced.error().fmt();
    }
    EXPECT_EQ(folder_snapshot(f.recording), f.before);
  }
}

TEST(ReplaceFiles, MetadataIsWrittenWholeInThePrettyForm) {
  const fs::path dir = vl_recording::fresh_folder("metadata-write");
  ASSERT_TRUE(write_metadata_json(dir, json_value(R"({"a":[1,2.5],"b":{}})")));
  EXPECT_EQ(file_text(dir / "metadata.json"), "{\n  \"a\": [\n    1,\n    2.5\n  ],\n  \"b\": {}\n}");
  EXPECT_EQ(write_metadata_json(dir / "missing", json_value("{}")).error().is<RecordingError::Io>(), true);
}

}  // namespace
}  // namespace vl_recording::import
