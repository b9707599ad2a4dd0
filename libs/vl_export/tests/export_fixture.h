#pragma once
// Export tests' packages and probing: a 2 s fixture recording with two chapters and a voice-over
// take, and what ffprobe reads back of an exported file.

#include "package_fixture.h"
#include "vl_platform/child_process.h"
#include "vl_project/chapters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace vl_export::testing {

// The whole file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixture's voice-over take: "take.m4a", 1000 ms from 500 ms of the recording.
inline vl_project::VoiceOver fixture_take() {
  vl_project::VoiceOver take;
  take.id = "v1";
  take.file_name = "take.m4a";
  take.source_start_ms = 500;
  take.voiceover_duration_ms = 1000;
  return take;
}

// A package whose timeline runs 0..2000 ms, with chapters "Intro" at 0 and "Part two" at 1000
// and the fixture's take.
inline std::filesystem::path two_second_package(const std::string& name) {
  const auto dir = vl_session::testing::make_package(name, false, [](vl_project::Project& p) {
    auto& scene = p.scenes.front();
    scene.slices = {vl_session::testing::slice("s0", 0, 2000)};
    vl_project::tracks::write_chapters(scene, {{"c1", "Intro", 0, std::nullopt, {}}, {"c2", "Part two", 1000, std::nullopt, {}}});
    scene.voice_overs = {fixture_take()};
  });
  std::filesystem::create_directories(dir / "voiceovers");
  std::filesystem::copy_file(vl_session::testing::media().tone, dir / "voiceovers" / "take.m4a");
  return dir;
}

// ffprobe's key=value lines of the streams (counted frames), format and chapters, in order.
struct Probed {
  std::multimap<std::string, std::string> values;
  std::string text;
  std::size_t count(const std::string& key, const std::string& value) const {
    std::size_t n = 0;
    for (auto [it, end] = values.equal_range(key); it != end; ++it) n += it->second == value;
    return n;
  }
  std::string first(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? "" : it->second;
  }
};

inline Probed probe(const std::filesystem::path& file) {
  auto r = vl_platform::run_to_completion(
      {"ffprobe",
       {"-v", "error", "-count_frames", "-show_entries",
        "stream=codec_type,codec_name,width,height,nb_read_frames,r_frame_rate:format=format_name,duration:"
        "chapter=start_time:chapter_tags=title",
        "-of", "default=nw=1", file.string()}});
  Probed p;
  if (!r || r->exit_code != 0) {
    ADD_FAILURE() << "ffprobe " << file << ": " << (r ? r->stderr_bytes : r.error().message());
    return p;
  }
  p.text = r->stdout_bytes;
  std::istringstream in(p.text);
  for (std::string line; std::getline(in, line);)
    if (auto eq = line.find('='); eq != std::string::npos) p.values.emplace(line.substr(0, eq), line.substr(eq + 1));
  return p;
}

}  // namespace vl_export::testing
