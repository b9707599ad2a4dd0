// A display session's playlist written again from the segments its ffmpeg left: the form ffmpeg
// writes, each segment's duration from its media, and the segment cut short left out.
#include "vl_capture/display_recorder.h"
#include "vl_capture/session_playlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "test_folder.h"
#include "vl_platform/child_process.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_text;

const std::string kStem = "channel-1-display-0";

// Ten seconds of test pattern, encoded and segmented as the display recorder's ffmpeg does it
// (its own arguments, without the real-time pace), with the playlist ffmpeg writes at its end.
bool record_segments(const fs::path& folder) {
  DisplayPlan plan;
  plan.width_px = 160;
  plan.height_px = 120;
  std::vector<std::string> args =
      display_session_args(CaptureBackend{CaptureBackend::Lavfi{}}, plan, CaptureRect{0, 0, 160, 120, 0, 0}, 30, 0.85,
                           "libx264", 0);
  args.erase(std::find(args.begin(), args.end(), "-re"));
  args.insert(args.begin(), {"-v", "error"});
  args.insert(args.end() - 1, {"-frames:v", "300"});
  vl_platform::Command command{"ffmpeg", args};
  command.working_dir = folder.string();
  auto done = vl_platform::run_to_completion(std::move(command));
  return done && done->exit_code == 0;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The playlist's lines with the segment `last` and those after it left out.
std::vector<std::string> up_to_segment(std::vector<std::string> lines, int last) {
  char name[32];
  std::snprintf(name, sizeof name, "-%04d.m4s", last);
  const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(name); });
  if (at == lines.end()) return lines;
  lines.erase(at - 1, lines.end() - 1);  // its #EXTINF, itself and the rest, up to #EXT-X-ENDLIST
  return lines;
}

double listed_seconds(const std::vector<std::string>& lines) {
  double s = 0;
  for (const auto& l : lines)
    if (l.starts_with("#EXTINF:")) s += std::atof(l.c_str() + 8);
  return s;
}

// The lines match, an #EXTINF's duration within a millisecond of ffmpeg's.
void expect_same_playlist(const std::vector<std::string>& written, const std::vector<std::string>& expected) {
  ASSERT_EQ(written.size(), expected.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (expected[i].starts_with("#EXTINF:")) {
      ASSERT_TRUE(written[i].starts_with("#EXTINF:")) << written[i];
      EXPECT_NEAR(std::atof(written[i].c_str() + 8), std::atof(expected[i].c_str() + 8), 0.001) << i;
    } else {
      EXPECT_EQ(written[i], expected[i]) << i;
    }
  }
}

TEST(SessionPlaylist, IsWrittenFromTheWholeSegmentsAsFfmpegWritesIt) {
  const fs::path made = fresh_folder() / "made";
  fs::create_directories(made);
  ASSERT_TRUE(record_segments(made));
  const fs::path playlist = made / (kStem + ".m3u8");
  const std::vector<std::string> ffmpegs = lines_of(read_text(playlist));
  ASSERT_GE(std::count_if(ffmpegs.begin(), ffmpegs.end(), [](auto& l) { return l.ends_with(".m4s"); }), 3)
      << read_text(playlist);
  ASSERT_TRUE(playlist_finished(playlist));

  // What a killed ffmpeg leaves: no playlist, or a part of one; the segment it was writing cut
  // short, or not yet written into.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    int first_left_out;
  };
  const std::vector<Case> cases{
      {"every segment closed", [](const fs::path& f) { fs::remove(f / (kStem + ".m3u8")); }, 0},
      {"the last segment cut in half",
       [](const fs::path& f) {
         fs::resize_file(f / (kStem + ".m3u8"), 0);
         fs::resize_file(f / (kStem + "-0003.m4s"), fs::file_size(f / (kStem + "-0003.m4s")) / 2);
       },
       3},
      {"the second segment empty", [](const fs::path& f) { fs::resize_file(f / (kStem + "-0002.m4s"), 0); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = made.parent_path() / c.name;
    fs::copy(made, folder);
    c.damage(folder);
    const fs::path damaged = folder / (kStem + ".m3u8");
    auto written = write_playlist_from_segments(damaged);
    ASSERT_TRUE(written) << written.error().fmt();
    const std::vector<std::string> expected = c.first_left_out ? up_to_segment(ffmpegs, c.first_left_out) : ffmpegs;
    const std::vector<std::string> lines = lines_of(read_text(damaged));
    expect_same_playlist(lines, expected);
    EXPECT_NEAR(*written / 1000.0, listed_seconds(expected), 0.005);
    EXPECT_TRUE(playlist_finished(damaged));
  }
}

// What a full disk leaves in a playlist ffmpeg finished: a segment whose write was refused whole,
// or in part with the writes after it taken once there was room again. The playlist ends before
// the first such segment, so that what it lists plays without a hole.
TEST(SessionPlaylist, AFinishedPlaylistEndsBeforeItsFirstDamagedSegment) {
  const fs::path made = fresh_folder() / "made";
  fs::create_directories(made);
  ASSERT_TRUE(record_segments(made));
  const std::vector<std::string> ffmpegs = lines_of(read_text(made / (kStem + ".m3u8")));
  const auto segment = [](const fs::path& f, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "-%04d.m4s", n);
    return f / (kStem + name);
  };
  const auto rewrite = [](const fs::path& file, const std::function<void(std::string&)>& change) {
    std::string bytes = read_text(file);
    change(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    int first_left_out;  // 0: none
  };
  const std::vector<Case> cases{
      {"every segment whole", [](const fs::path&) {}, 0},
      {"the second segment never written", [&](const fs::path& f) { fs::resize_file(segment(f, 2), 0); }, 2},
      {"a piece of the second lost",
       [&](const fs::path& f) { rewrite(segment(f, 2), [](std::string& b) { b.erase(200, 4096); }); }, 2},
      {"the second's track header lost",
       [&](const fs::path& f) { rewrite(segment(f, 2), [](std::string& b) { b.replace(b.find("tfhd"), 4, "free"); }); },
       2},
      {"the first cut short", [&](const fs::path& f) { fs::resize_file(segment(f, 1), fs::file_size(segment(f, 1)) / 2); },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = made.parent_path() / c.name;
    fs::copy(made, folder);
    c.damage(folder);
    const fs::path playlist = folder / (kStem + ".m3u8");
    auto cut = cut_at_damaged_segment(playlist);
    ASSERT_TRUE(cut) << cut.error().fmt();
    const std::vector<std::string> expected = c.first_left_out ? up_to_segment(ffmpegs, c.first_left_out) : ffmpegs;
    EXPECT_EQ(lines_of(read_text(playlist)), expected);
    EXPECT_EQ(cut->has_value(), c.first_left_out != 0);
    if (*cut) {
      EXPECT_NEAR(**cut / 1000.0, listed_seconds(expected), 1e-9);
    }
    EXPECT_TRUE(playlist_finished(playlist));
  }
}

TEST(SessionPlaylist, WithoutAWholeSegmentNothingIsWritten) {
  const fs::path folder = fresh_folder();
  ASSERT_TRUE(record_segments(folder));
  fs::remove(folder / (kStem + ".m3u8"));
  fs::resize_file(folder / (kStem + "-0001.m4s"), 100);
  auto written = write_playlist_from_segments(folder / (kStem + ".m3u8"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().fmt(), "capture: no whole segment of " + kStem + ".m3u8");
  EXPECT_FALSE(fs::exists(folder / (kStem + ".m3u8")));
}

// An ffmpeg whose disk refused every byte of its playlist renames an empty one over: with no
// whole segment to list, it is removed rather than left as the track, unreadable.
TEST(SessionPlaylist, AnEmptyPlaylistWithNothingToListIsRemoved) {
  const fs::path folder = fresh_folder();
  ASSERT_TRUE(record_segments(folder));
  fs::resize_file(folder / (kStem + ".m3u8"), 0);
  fs::resize_file(folder / (kStem + "-0001.m4s"), 100);
  keep_closed_segments(folder / (kStem + ".m3u8"), RecordingLog::open(folder).value(), "DisplayRecorder");
  EXPECT_FALSE(fs::exists(folder / (kStem + ".m3u8")));
}

}  // namespace
}  // namespace vl_capture
