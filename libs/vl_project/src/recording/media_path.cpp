/*
 * Finds the media file of a recorder session: the recorded name if something exists there, else
 * the same stem under a short list of other extensions.
 */
#include "vl_project/recording/media_path.h"

#include "vl_project/recording/folder_path.h"

#include <array>
#include <string_view>
#include <system_error>

namespace vl_project::recording {
namespace {

bool something_at(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);  // a failed query counts as absent
}

}  // namespace

std::optional<std::filesystem::path> session_media_path(const RecorderSession& session,
                                                        const std::filesystem::path& folder) {
  if (!session.output_filename) return std::nullopt;
  const std::string& name = *session.output_filename;
  auto named = path_in_folder(folder, name);
  if (!named) return std::nullopt;
  if (something_at(*named)) return *named;
  // For "clip.mp4" the stem is "clip"; a name without a dot is its own stem.
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  constexpr std::array<std::string_view, 4> kExtensions = {"m3u8", "mp4", "m4a", "mov"};
  // The order is the preference: with clip.mp4 missing and both clip.m3u8 and clip.mov present,
  // clip.m3u8 is returned.
  for (std::string_view ext : kExtensions) {
    auto candidate = path_in_folder(folder, stem + "." + std::string(ext));
    if (candidate && something_at(*candidate)) return *candidate;
  }
  return std::nullopt;
}

}  // namespace vl_project::recording
