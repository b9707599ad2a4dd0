#include "vl_media/reader/playlist_segments.h"

#include "hls.h"
#include "vl_media/probe.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vl_media::reader {
namespace {

constexpr std::string_view kMap = "#EXT-X-MAP:";
constexpr std::string_view kDuration = "#EXTINF:";
constexpr std::string_view kEnd = "#EXT-X-ENDLIST";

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

std::optional<PlaylistSegments> playlist_segments(std::string_view playlist) {
  std::optional<std::string> init;
  PlaylistSegments out;
  double at_ms = 0, next_duration_ms = 0;
  std::istringstream lines{std::string(playlist)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(kMap)) {
      if (init) return std::nullopt;
      init = map_uri(line);
      if (!init || !carried(*init)) return std::nullopt;
    } else if (line == kEnd) {
      out.ended = true;
    } else if (line.starts_with(kDuration)) {
      next_duration_ms = std::strtod(line.c_str() + kDuration.size(), nullptr) * 1000;
    } else if (!line.empty() && line.front() != '#') {
      if (!carried(line)) return std::nullopt;
      out.segments.push_back({line, at_ms, at_ms + next_duration_ms});
      at_ms += next_duration_ms;
      next_duration_ms = 0;
    }
  }
  if (!init || out.segments.empty()) return std::nullopt;
  out.init = std::move(*init);
  return out;
}

std::optional<PlaylistSegments> playlist_segments_file(const std::filesystem::path& playlist) {
  if (!is_hls_playlist(playlist)) return std::nullopt;  // never a whole video read as text
  std::ifstream in(playlist, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  auto out = playlist_segments(text.str());
  if (!out) return out;
  const std::filesystem::path folder = playlist.parent_path();
  for (ListedSegment& s : out->segments) {
    std::error_code ec;
    s.missing = !std::filesystem::is_regular_file(folder / s.name, ec);
  }
  return out;
}

namespace {

// The segment `steps` after `name` in the recorder's numbering ("screen-0009.m4s" -> 1 step ->
// "screen-0010.m4s"), keeping its digits' width; none for a name with no number before its
// extension.
std::optional<std::string> numbered_after(const std::string& name, int steps) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::size_t first = dot;
  while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9') --first;
  if (first == dot || dot - first > 9) return std::nullopt;
  const std::string digits = std::to_string(std::stol(name.substr(first, dot - first)) + steps);
  const std::size_t width = dot - first;
  return name.substr(0, first) + std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits +
         name.substr(dot);
}

}  // namespace

std::optional<double> recorded_end_ms(const std::filesystem::path& playlist, const PlaylistSegments& p) {
  if (p.ended || p.segments.empty()) return std::nullopt;
  const std::filesystem::path folder = playlist.parent_path();
  // The last listed name that is a whole one: a cut may have left the last one's name cut too.
  auto named = p.segments.rbegin();
  while (named != p.segments.rend() && named->missing) ++named;
  if (named == p.segments.rend()) return std::nullopt;
  std::optional<std::string> last;
  for (int steps = 1;; ++steps) {
    const auto next = numbered_after(named->name, steps);
    std::error_code ec;
    if (!next || !std::filesystem::is_regular_file(folder / *next, ec)) break;
    last = next;
  }
  if (!last) return std::nullopt;
  // The init section and the last segment read as one fragmented MP4 end where that segment
  // ends on the recording's clock. Names are plain files of the folder; the folder itself must
  // hold no "|", which would split the input.
  const std::string base = folder.empty() ? std::string() : folder.string() + "/";
  if (base.find('|') != std::string::npos) return std::nullopt;
  auto info = probe_cached("concat:" + base + p.init + "|" + base + *last);
  if (!info) return std::nullopt;
  return duration_ms(*info);
}

std::vector<ClockSpan> missing_spans(const PlaylistSegments& p) {
  std::vector<ClockSpan> out;
  for (const ListedSegment& s : p.segments) {
    if (!s.missing) continue;
    if (!out.empty() && out.back().to_ms >= s.start_ms) out.back().to_ms = std::max(out.back().to_ms, s.end_ms);
    else out.push_back({s.start_ms, s.end_ms});
  }
  return out;
}

std::optional<double> segment_on_disk_after(const PlaylistSegments& p, double ms) {
  for (const ListedSegment& s : p.segments)
    if (!s.missing && s.start_ms > ms) return s.start_ms;
  return std::nullopt;
}

}  // namespace vl_media::reader
