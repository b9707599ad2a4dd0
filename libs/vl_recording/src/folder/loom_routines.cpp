/*
 * Helpers for fetching an HLS stream into local files. They resolve references against a playlist
 * address, read attributes from playlist lines, and give each distinct address one local file
 * name, remembered in the caller's NameList. The last functions turn error codes into a fallback
 * path or a RecordingError.
 */
#include "vl_recording/folder/loom_routines.h"

#include <algorithm>

namespace vl_recording::loom {

std::string resolve_uri(std::string_view base, std::string_view reference) {
  if (reference.starts_with("http://") || reference.starts_with("https://")) return std::string(reference);
  // The query goes first, since a slash inside it would be taken for the end of the folder. Base
  // "a/b.m3u8?k=x/y" with reference "c.ts" gives "a/c.ts".
  base = base.substr(0, base.find('?'));
  const std::size_t slash = base.rfind('/');
  if (slash != std::string_view::npos) base = base.substr(0, slash + 1);
  return std::string(base) + std::string(reference);
}

// The result is a view into `line` and must not outlive its text. A quoted value may contain
// commas and comes back without its quotes; an unquoted one ends at the next comma.
std::optional<std::string_view> hls_attribute(std::string_view line, std::string_view name) {
  const std::string key = std::string(name) + "=";
  // Only where an attribute starts, so that BANDWIDTH is not read out of AVERAGE-BANDWIDTH.
  std::size_t at = line.find(key);
  while (at != std::string_view::npos && at > 0 && line[at - 1] != ':' && line[at - 1] != ',') at = line.find(key, at + 1);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + key.size());
  if (rest.starts_with('"')) {
    rest.remove_prefix(1);
    return rest.substr(0, rest.find('"'));
  }
  return rest.substr(0, rest.find(','));
}

std::vector<std::string_view> audio_renditions(std::span<const std::string_view> lines, std::string_view group) {
  std::vector<std::string_view> found;
  for (std::string_view line : lines) {
    if (!line.starts_with("#EXT-X-MEDIA:") || line.find("TYPE=AUDIO") == std::string_view::npos) continue;
    // A line without GROUP-ID yields no value and so never equals the group. One without a URI is
    // left out, as it names no playlist to fetch.
    if (hls_attribute(line, "GROUP-ID") == group && hls_attribute(line, "URI")) found.push_back(line);
  }
  return found;
}

namespace {

std::string extension_of(std::string_view reference) {
  const std::string_view path = reference.substr(0, reference.find_first_of("?#"));
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return "bin";
  const std::string_view ext = path.substr(dot + 1);
  // Anything but one to five ASCII letters or digits becomes "bin". This also catches a dot in a
  // folder name: "a.b/c" would give "b/c", whose slash fails the test.
  const bool plain = !ext.empty() && ext.size() <= 5 && std::all_of(ext.begin(), ext.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  return plain ? std::string(ext) : "bin";
}

}  // namespace

// Names are matched by resolved address, so two spellings that resolve alike share one file. The
// number is the list's size before the insert: with two names known and prefix "v", a new "x.ts"
// becomes "v2.ts". Removing entries between calls could hand out a number twice.
std::string local_part_name(std::string_view base, std::string_view prefix, std::string_view reference,
                               NameList& names) {
  std::string address = resolve_uri(base, reference);
  for (const auto& [known, local] : names) {
    if (known == address) return local;
  }
  std::string local = std::string(prefix) + std::to_string(names.size()) + "." + extension_of(reference);
  names.emplace_back(std::move(address), local);
  return local;
}

std::filesystem::path ffmpeg_path_fallback(const std::filesystem::path& located_ffmpeg, std::error_code) {
  return located_ffmpeg;
}

RecordingError output_path_error(std::filesystem::path path, std::error_code error) {
  return RecordingError::io_at(std::move(path), error);
}

RecordingError ffmpeg_run_error(std::error_code error) { return RecordingError::capture("ffmpeg: " + error.message()); }

}  // namespace vl_recording::loom
