#include "vl_media/reader/segment_seek.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vl_media::reader {
namespace {

constexpr std::string_view kMap = "#EXT-X-MAP:";
constexpr std::string_view kDuration = "#EXTINF:";
// One argument of a child process may hold at most 128 KiB on Linux.
constexpr std::size_t kMaxInput = 120000;

std::optional<std::string> map_uri(std::string_view line) {
  const std::size_t key = line.find("URI=\"");
  if (key == std::string_view::npos) return std::nullopt;
  const std::size_t begin = key + 5, end = line.find('"', begin);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(begin, end - begin));
}

// A name the concat input reads as a file inside the playlist's folder: relative, with no ".."
// part, no "|" (the part separator) and no ":" (ffmpeg would take "proto:" for a protocol).
bool carried(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find_first_of("|:") != std::string_view::npos) return false;
  for (std::size_t begin = 0; begin <= name.size();) {
    const std::size_t end = std::min(name.find('/', begin), name.size());
    if (name.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace

std::optional<SegmentSeek> segment_seek(std::string_view playlist, double start_ms) {
  std::optional<std::string> init;
  struct Segment {
    std::string name;
    double start_ms;
  };
  std::vector<Segment> segments;
  double at_ms = 0, next_duration_ms = 0;
  std::istringstream lines{std::string(playlist)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(kMap)) {
      if (init) return std::nullopt;
      init = map_uri(line);
      if (!init || !carried(*init)) return std::nullopt;
    } else if (line.starts_with(kDuration)) {
      next_duration_ms = std::strtod(line.c_str() + kDuration.size(), nullptr) * 1000;
    } else if (!line.empty() && line.front() != '#') {
      if (!carried(line)) return std::nullopt;
      segments.push_back({line, at_ms});
      at_ms += next_duration_ms;
      next_duration_ms = 0;
    }
  }
  if (!init || segments.empty()) return std::nullopt;
  std::size_t first = 0;
  while (first + 1 < segments.size() && segments[first + 1].start_ms <= start_ms) ++first;
  SegmentSeek out{"concat:" + *init, segments[first].start_ms};
  for (std::size_t i = first; i < segments.size() && out.input.size() + segments[i].name.size() < kMaxInput; ++i) {
    out.input += '|' + segments[i].name;
  }
  return out;
}

std::optional<SegmentSeek> segment_seek_file(const std::filesystem::path& playlist, double start_ms) {
  std::ifstream in(playlist, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return segment_seek(text.str(), start_ms);
}

}  // namespace vl_media::reader
