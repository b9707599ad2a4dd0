#pragma once
// The files an export creates besides the output: the chapters input and the partial output.

#include <filesystem>
#include <optional>
#include <string_view>

#include "vl_core/result.h"
#include "vl_media/media_error.h"
#include "vl_media/writer/partial_outputs.h"

namespace vl_media::writer {

// Writes `text` to a new file "vl-chapters-<pid>-<ns since 1970>.txt" in the temporary
// folder. The file is created exclusively (never one that someone else put there first)
// and readable by the user alone.
vl::Result<std::filesystem::path, MediaError> write_chapters_file(std::string_view text);

// Creates an empty, new file beside `output` with the same extension
// ("movie.vl-partial-<pid>-<n>.mp4"), for ffmpeg to write into. The partial outputs in that
// folder left by processes that no longer run (killed, or crashed, before they could remove
// theirs) are removed first.
vl::Result<std::filesystem::path, MediaError> create_partial_output(const std::filesystem::path& output);

}  // namespace vl_media::writer
