#pragma once
// A temporary project package for the export tests: an export view over a project held in
// memory, with its voiceovers and assets folders on disk, and media made by ffmpeg.

#include "vl_engine/timeline_segments.h"
#include "vl_export/export_session.h"
#include "vl_core/testing/test_name.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vl_export::testing {

namespace fs = std::filesystem;

// What the editing session will provide; assets are looked up in the package's "assets" folder
// by the last "/"-separated part of their name.
class TestPackage final : public ExportSession {
 public:
  // The folder carries the running test's name too: ctest runs the tests of one fixture side by
  // side, and two of them must never share a package.
  explicit TestPackage(const std::string& name) : dir_(fs::path(VL_TEST_TMP) / "packages" / folder_name(name)) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "voiceovers");
    fs::create_directories(dir_ / "assets");
  }

  vl_project::Project project_value;
  std::vector<fs::path> microphone;
  std::vector<fs::path> system_audio;
  std::vector<RecordedFileSpan> microphone_span_list;
  std::vector<vl_engine::captions::CaptionPage> pages;

  const fs::path& dir() const { return dir_; }
  // Lays the first scene out again, as the session does after every edit.
  void update_segments() {
    segments_ = project_value.scenes.empty() ? std::vector<vl_engine::TimelineSegment>()
                                             : vl_engine::timeline::build_segments(project_value.scenes[0].slices);
  }

  const vl_project::Project& project() const override { return project_value; }
  std::span<const vl_engine::TimelineSegment> segments() const override { return segments_; }
  std::span<const fs::path> microphone_files() const override { return microphone; }
  std::span<const fs::path> system_audio_files() const override { return system_audio; }
  std::span<const RecordedFileSpan> microphone_spans() const override { return microphone_span_list; }
  fs::path voiceovers_folder() const override { return dir_ / "voiceovers"; }
  std::span<const vl_engine::captions::CaptionPage> caption_pages() const override { return pages; }
  std::optional<fs::path> asset_path(std::string_view name) const override {
    const auto slash = name.rfind('/');
    const fs::path file = dir_ / "assets" / std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
    if (fs::is_regular_file(file)) return file;
    return std::nullopt;
  }

 private:
  static std::string folder_name(const std::string& name) {
    return name + "-" + vl::testing::running_test_name() + ".vorelle";
  }

  fs::path dir_;
  std::vector<vl_engine::TimelineSegment> segments_;
};

// A sine tone of `seconds` made by ffmpeg into `out` (its extension picks the format).
inline void make_tone(const fs::path& out, double seconds) {
  auto r = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg",
      {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
       "sine=frequency=220:sample_rate=48000:duration=" + std::to_string(seconds), out.string()},
      vl_platform::Stream::Null, vl_platform::Stream::Null, vl_platform::Stream::Pipe});
  ASSERT_TRUE(r) << r.error().message();
  ASSERT_EQ(r->exit_code, 0) << r->stderr_bytes;
}

inline void write_text(const fs::path& out, std::string_view text) { std::ofstream(out) << text; }

// The real ffprobe, counting the calls per file.
class CountingProbe final : public MediaProbe {
 public:
  std::map<fs::path, int> calls;
  vl::Result<vl_media::MediaInfo, vl_media::MediaError> probe(const fs::path& file) override {
    ++calls[file];
    return real_.probe(file);
  }

 private:
  FfprobeMediaProbe real_;
};

}  // namespace vl_export::testing
