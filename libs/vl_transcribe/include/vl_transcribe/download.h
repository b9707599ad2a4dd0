#pragma once
// Verified download of one model file: fetched into "<name>.part", checked against its length
// and SHA-256 digest while it streams, and only then given its final name.

#include "vl_core/result.h"
#include "vl_http/options.h"
#include "vl_transcribe/error.h"

#include <stop_token>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vl_transcribe {

struct DownloadProgress {
  std::uint64_t done = 0;
  std::optional<std::uint64_t> total;
  friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
};

// Called with the bytes received so far and the announced length, at most once per MiB and
// once more at the end of a file.
using ByteProgress = std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

// The HTTP client's limits; by default a connection must open within 30 s, and a transfer
// slower than 1 KiB per second for 60 s is given up.
using HttpLimits = vl_http::Limits;

inline constexpr std::size_t download_buffer_bytes = 65'536;
inline constexpr std::uint64_t progress_step_bytes = 1'048'576;

// The temporary name: the destination with its extension replaced by "part".
std::filesystem::path part_path(const std::filesystem::path& destination);

// Tries each location in order until one verifies. Only one download per destination runs at
// a time in this process; a second waits (watching `cancel`) until the first has finished.
// A stop is honoured while a connection is stalled, not only between chunks.
vl::Result<void, Error> download_verified(const std::vector<std::string>& locations,
                                          const std::filesystem::path& destination,
                                          std::string_view expected_sha256, const ByteProgress& progress,
                                          std::stop_token cancel, const HttpLimits& limits = {});

}  // namespace vl_transcribe
