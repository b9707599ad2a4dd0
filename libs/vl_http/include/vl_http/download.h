#pragma once
// Verified download of one file: the bytes go into a ".part" file beside the destination, are
// hashed while they stream, and take the destination's name only once the SHA-256 (and the
// expected size, where one is given) matched.

#include "vl_core/result.h"
#include "vl_http/error.h"
#include "vl_http/options.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vl_http {

enum class PartName {
  AppendSuffix,      // "setup.exe" -> "setup.exe.part"
  ReplaceExtension,  // "ggml-base.bin" -> "ggml-base.part"
};
std::filesystem::path part_path(const std::filesystem::path& destination, PartName naming);

// Called with the bytes received so far and the announced length (Content-Length of the last
// answer, if any).
using Progress = std::function<void(std::uint64_t received, std::optional<std::uint64_t> length)>;

struct DownloadOptions {
  Options http;
  PartName part_name = PartName::AppendSuffix;
  // A transfer that failed leaves its ".part" (a cancel, a digest or size mismatch never do).
  bool keep_part_after_transfer_failure = false;
  // Fewer body bytes than the Content-Length announced fail the download.
  bool check_content_length = true;
  std::optional<std::uint64_t> expected_size;
  std::uint64_t progress_step_bytes = 1'048'576;  // a report each time this much more arrived
  bool progress_at_end = true;                     // and one with the whole length at the end
};

vl::Result<void, Error> download_verified(const std::string& url, const std::filesystem::path& destination,
                                          std::string_view expected_sha256, const Progress& progress,
                                          const DownloadOptions& options = {});

}  // namespace vl_http
