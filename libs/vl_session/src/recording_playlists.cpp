/*
 * Works out which playlist each session's output name stands for, in every recorder, and has it
 * mended from the segments on disk. A failed mend is logged and passed over, so the other sessions
 * still get their turn; a successful one is logged and returned as a line of text.
 */
#include "recording_playlists.h"

#include <optional>

#include "vl_core/log.h"
#include "vl_core/shortest_number.h"
#include "vl_media/segment_playlist.h"

namespace vl_session::source {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kComponent = "vl_session::source";

// The playlist of a session's name inside the folder (never an absolute name or a ".." part):
// the name itself, or the same stem's when the name is missing (session_media_file's rule).
std::optional<fs::path> playlist_of(const fs::path& folder, const fs::path& name) {
  if (name.is_absolute()) return std::nullopt;
  for (const auto& part : name)
    if (part == "..") return std::nullopt;
  // Taken whether or not the file exists, since a missing playlist is one of the cases to mend.
  if (name.extension() == ".m3u8") return name;
  std::error_code ec;
  // With "clip.mp4" on disk there is nothing to mend; without it the answer is "clip.m3u8".
  if (fs::exists(folder / name, ec)) return std::nullopt;
  return fs::path(name).replace_extension(".m3u8");
}

}  // namespace

std::vector<std::string> mend_recording_playlists(const vl_recording::RecordingMetadata& metadata,
                                                  const fs::path& folder) {
  std::vector<std::string> told;
  for (const auto& recorder : metadata.recorders) {
    for (const auto& session : recorder.sessions) {
      if (!session.output_filename) continue;
      const std::optional<fs::path> name = playlist_of(folder, *session.output_filename);
      if (!name) continue;
      const fs::path playlist = folder / *name;
      auto mended = vl_media::mend_playlist(playlist);
      if (!mended) {
        vl::log::warn(kComponent, "The playlist " + playlist.string() + " could not be made from its segments: " +
                                         mended.error().text());
        continue;
      }
      // An empty result means nothing was made or cut, so nothing is told. Otherwise it holds the
      // length in milliseconds: 6000 is told as "6 s".
      if (!*mended) continue;
      told.push_back(name->string() + " was made from its whole segments on disk: " +
                     vl::shortest_number(**mended / 1000.0) + " s");
      vl::log::info(kComponent, told.back());
    }
  }
  return told;
}

}  // namespace vl_session::source
