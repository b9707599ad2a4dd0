#include "vl_recording/session_media_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace vl_recording {
namespace {

namespace fs = std::filesystem;

TEST(SessionMediaFile, NamedFileThenTheStemsFallbacks) {
  const fs::path dir = fs::path(VL_TEST_TMP) / ("session_media_file-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.mp4");
  for (const char* f : {"display-0.m3u8", "both.mp4", "both.mov", "plain.mov", "v.1.m4a"}) std::ofstream(dir / f) << "x";
  std::ofstream(dir.parent_path() / "outside.mp4") << "x";
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"display-0.mp4", "display-0.m3u8"},  // written as a playlist
      {"both.mov", "both.mov"},             // the named file wins
      {"both.wav", "both.mp4"},             // mp4 before mov
      {"plain", "plain.mov"},               // no full stop: the whole name is the stem
      {"v.1.wav", "v.1.m4a"},               // the last full stop starts the extension
      {"folder.mp4", "folder.mp4"},         // anything that exists counts
      {"gone.mp4", std::nullopt},
      {"../outside.mp4", std::nullopt},     // names lead nowhere outside the folder
      {(dir / "both.mov").string(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.value_or("(none)"));
    RecorderSession s;
    s.output_filename = c.name;
    const auto got = session_media_file(s, dir);
    if (c.found) {
      EXPECT_EQ(got, dir / *c.found);
    } else {
      EXPECT_EQ(got, std::nullopt);
    }
  }
}

}  // namespace
}  // namespace vl_recording
