#pragma once
// Pieces of the Loom download: playlist attributes, local names of downloaded segments and the
// errors of its ffmpeg run.

#include "vl_recording/error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vl_recording::loom {

// The reference when it is an http(s) address; otherwise the base address cut before its first
// "?" and after its last "/", followed by the reference.
std::string resolve_reference(std::string_view base, std::string_view reference);

// NAME=value (quoted: up to the next quotation mark or the line's end; else up to the next comma).
std::optional<std::string_view> hls_attribute(std::string_view line, std::string_view name);

// (resolved address, local file name) pairs of one download, in the order they were named.
using NameList = std::vector<std::pair<std::string, std::string>>;
// The local name of a segment: the one already given to its address, else prefix, the list's
// length and the reference's extension (1 to 5 ASCII letters or digits, otherwise "bin").
std::string local_segment_name(std::string_view base, std::string_view prefix, std::string_view reference,
                               NameList& names);

// ffmpeg is then started by its located path as stored; the error is dropped.
std::filesystem::path ffmpeg_path_fallback(const std::filesystem::path& located_ffmpeg, std::error_code ignored);
// The Io error at the destination path exactly as the caller gave it.
RecordingError output_path_error(std::filesystem::path path, std::error_code error);
// Capture "ffmpeg: <system text>".
RecordingError ffmpeg_run_error(std::error_code error);

}  // namespace vl_recording::loom
