/*
 * Finds a session's media file on disk, first under its recorded name and then under the same stem
 * with other extensions in a fixed order.
 */
#include "vl_recording/session_media_file.h"

#include "vl_recording/folder_path.h"

#include <array>
#include <string>
#include <string_view>
#include <system_error>

namespace vl_recording {
namespace {

constexpr std::array<std::string_view, 4> kFallbackExtensions = {"m3u8", "mp4", "m4a", "mov"};

// Follows links, so a link to nothing counts as absent, while a folder counts as present.
bool something_at(const std::filesystem::path& p) {
  std::error_code ec;
  const auto st = std::filesystem::status(p, ec);
  return !ec && st.type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::optional<std::filesystem::path> session_media_file(const RecorderSession& session,
                                                        const std::filesystem::path& folder) {
  if (!session.output_filename) return std::nullopt;
  const std::string& name = *session.output_filename;
  auto named = path_in_folder(folder, name);
  if (!named) return std::nullopt;
  if (something_at(*named)) return *named;
  // Without a dot rfind gives npos, which min turns into the full length, so the whole name is the
  // stem. "a.b.mov" gives "a.b".
  const std::string stem = name.substr(0, std::min(name.rfind('.'), name.size()));
  for (std::string_view ext : kFallbackExtensions) {
    auto candidate = path_in_folder(folder, stem + "." + std::string(ext));
    if (candidate && something_at(*candidate)) return *candidate;
  }
  return std::nullopt;
}

}  // namespace vl_recording
