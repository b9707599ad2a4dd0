#pragma once
// The package's "transcripts" folder: one envelope file per audio source,
// "microphone-session-<n>.json" for a session's microphone recording and
// "voice-over-<stem>.json" for a voice-over file.

#include "vl_core/result.h"
#include "vl_project/error.h"
#include "vl_project/transcript.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vl_project {

std::filesystem::path microphone_transcript_path(const std::filesystem::path& package, std::uint32_t session_index);
// The stem is taken from the file name's last normal component (so "../x.wav" or "a/.." can
// never lead out of the folder), without its last extension; a name whose only dot leads is
// taken whole.
std::filesystem::path transcript_path(const std::filesystem::path& package, std::string_view voice_over_file);

// None when no regular file is at the path; Io when it cannot be read, Json when it is not a
// transcript envelope.
vl::Result<std::optional<TranscriptFile>, Error> read_transcript_file(const std::filesystem::path& path);
vl::Result<std::optional<TranscriptFile>, Error> read_voice_over_transcript(const std::filesystem::path& package,
                                                                           std::string_view voice_over_file);

// Files the transcript under its voice-over file (type "voice-over-file" with a file name) or
// else its session (0 when absent), through a temporary file of a unique name in the same
// folder that then replaces the target: readers see the old or the new file, never a part. On
// failure the old file stays and the temporary file is removed. Returns the target.
vl::Result<std::filesystem::path, Error> write_transcript_file(const std::filesystem::path& package,
                                                               const TranscriptFile& transcript);

}  // namespace vl_project
