#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vl_media {

// An HLS playlist (file name ending in ".m3u8", lower case exactly).
bool is_hls_playlist(const std::filesystem::path& path);

// Whether the playlist file reads and lacks its end tag: its text was cut, or its recorder never
// finished it.
bool playlist_unended(const std::filesystem::path& path);

// What ffmpeg's playlist reader is given before the playlist `path`: every segment extension
// allowed, so that it may name its segments. A playlist that lacks its end tag is read from its
// first segment (a last name the cut left half of is stepped over) and ends soon after its last
// listed one: ffmpeg would read it as a live one that starts three segments from the end and
// waits for segments that never come.
std::vector<std::string> hls_input_arguments(const std::filesystem::path& path);

}  // namespace vl_media
