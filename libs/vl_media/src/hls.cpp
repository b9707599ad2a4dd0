#include "hls.h"

#include <fstream>
#include <sstream>

namespace vl_media {

bool is_hls_playlist(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "m3u8") == 0;
}

bool playlist_unended(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "#EXT-X-ENDLIST") return false;
  }
  return true;
}

// ffmpeg counts a reload that brings no new segment, and also the first segment of a playlist
// numbered from 0: two, so the listed segments are read whole and the reader ends at most two
// target durations after the last.
std::vector<std::string> hls_input_arguments(const std::filesystem::path& path) {
  std::vector<std::string> out = {"-allowed_extensions", "ALL"};
  if (playlist_unended(path))
    out.insert(out.end(), {"-extension_picky", "0", "-live_start_index", "0", "-m3u8_hold_counters", "2"});
  return out;
}

}  // namespace vl_media
