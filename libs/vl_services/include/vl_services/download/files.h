#pragma once
// The small tools the music downloads rest on: a bounded download into memory with progress, a
// write that never leaves a half-written target, a file-name-safe form of any text and a free
// file name in a folder.

#include "vl_core/result.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vl_services::download {

// The fraction received (0 to 1; negative: not known), written by a download's worker and read
// by the interface without a lock.
using ProgressCell = std::atomic<float>;
using SharedProgress = std::shared_ptr<ProgressCell>;
// Called on the worker right after each progress update (the interface's jobs ask for a repaint).
using Notify = std::function<void()>;

struct Downloaded {
  std::string body;
  std::optional<std::string> content_disposition;
};

// GET with the user agent "Vorelle" and 180 s in all. A body over `max_bytes` (announced or
// arriving) is refused; progress is reported only when the length is known and not zero.
vl::Result<Downloaded, std::string> get_file(const std::string& url, std::uint64_t max_bytes, ProgressCell* progress,
                                             const Notify& notify);

// "that file is too large (over 150 MB)" for a limit of 150 MiB.
std::string too_large_text(std::uint64_t max_bytes);

// Content-Length as an unsigned decimal with an optional '+'; anything else is no length.
std::optional<std::uint64_t> parse_content_length(std::string_view text);

// "track.mp3" is written as "track.part" and then renamed over the target.
std::filesystem::path part_path_of(const std::filesystem::path& target);
vl::Result<void, std::string> write_via_part(const std::filesystem::path& target, std::string_view bytes);

// Letters and digits of any script and " '(),-_", at most 80 of them, trimmed; may be empty.
std::string safe_file_stem(std::string_view text);

// "stem.ext", else "stem 2.ext", "stem 3.ext" ...: the first name nothing in `folder` has.
std::string unique_file_name(const std::filesystem::path& folder, std::string_view stem, std::string_view extension);

}  // namespace vl_services::download

namespace vl_services::music {

// "aiff", "mp3", "ogg", "wav", "flac", "m4a" or "aac" from the first bytes; none otherwise.
std::optional<std::string> audio_kind(std::string_view bytes);

}  // namespace vl_services::music
