#pragma once
// Pieces of the Loom download: playlist attributes, local names of downloaded segments and the
// errors of its ffmpeg run.

#include "vl_recording/error.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vl_recording::loom {

// The reference when it is an http(s) address; otherwise the base address cut before its first
// "?" and after its last "/", followed by the reference.
std::string resolve_uri(std::string_view base, std::string_view reference);

// The value of NAME in an attribute list or a whole tag line: the first "NAME=" at the start
// of the text or right after a ':' or a ','. Quoted: up to the next quotation mark or the
// text's end; else up to the next comma. Returned as it stands (an empty value is a value).
std::optional<std::string_view> hls_attribute(std::string_view line, std::string_view name);

// The "#EXT-X-MEDIA:" lines of a master playlist's trimmed lines that carry TYPE=AUDIO, whose
// GROUP-ID is `group` exactly and that have a URI, in line order.
std::vector<std::string_view> audio_renditions(std::span<const std::string_view> lines, std::string_view group);

// (resolved address, local file name) pairs of one download, in the order they were named.
using NameList = std::vector<std::pair<std::string, std::string>>;
// The local name of a segment: the one already given to its address, else prefix, the list's
// length and the reference's extension (1 to 5 ASCII letters or digits, otherwise "bin").
std::string local_part_name(std::string_view base, std::string_view prefix, std::string_view reference,
                               NameList& names);

// ffmpeg is then started by its located path as stored; the error is dropped.
std::filesystem::path ffmpeg_path_fallback(const std::filesystem::path& located_ffmpeg, std::error_code ignored);
// The Io error at the destination path exactly as the caller gave it.
RecordingError output_path_error(std::filesystem::path path, std::error_code error);
// Capture "ffmpeg: <system text>".
RecordingError ffmpeg_run_error(std::error_code error);

}  // namespace vl_recording::loom
