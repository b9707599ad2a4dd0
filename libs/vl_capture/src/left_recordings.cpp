#include "vl_capture/left_recordings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "vl_capture/finish_reserve.h"
#include "vl_capture/kept_tracks.h"
#include "vl_core/log.h"
#include "vl_media/segment_playlist.h"
#include "vl_recording/metadata.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kComponent = "vl_capture::left_recordings";
constexpr std::string_view kInitEnd = "-0000.mp4";

// The reserve of a folder no program holds, locked for as long as the returned descriptor is
// open; -1 when it is not there or a program holds it.
int take_unheld_reserve(const fs::path& reserve) {
  const int fd = ::open(reserve.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What the folder's recorders wrote, made readable: the playlists their ffmpeg never finished
// written from the whole segments, the audio files cut to their whole fragments.
void make_readable(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(kInitEnd)) {
      const fs::path playlist = folder / (name.substr(0, name.size() - kInitEnd.size()) + ".m3u8");
      auto mended = vl_media::mend_playlist(playlist);
      if (!mended)
        vl::log::warn(kComponent, "The playlist " + playlist.string() + " could not be made from its segments: " +
                                      mended.error().text());
    } else if (entry.path().extension() == ".m4a") {
      if (auto mended = mend_cut_audio(entry.path()); !mended)
        vl::log::warn(kComponent, "The audio file " + entry.path().string() + " could not be cut to its whole fragments: " +
                                      mended.error().fmt());
    }
  }
}

}  // namespace

std::vector<fs::path> tidy_left_recordings(const fs::path& folder) {
  std::vector<fs::path> tidied;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.parent_path(), ec)) {
    const fs::path dir = entry.path();
    std::error_code ignored;
    if (dir == folder || !entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
    const fs::path reserve = dir / kFinishReserveName;
    if (!fs::is_regular_file(fs::symlink_status(reserve, ignored)) || !vl_recording::load_recording_metadata(dir))
      continue;
    const int lock = take_unheld_reserve(reserve);
    if (lock < 0) continue;
    make_readable(dir);
    fs::remove(reserve, ignored);
    ::close(lock);
    vl::log::info(kComponent, "A recording left unfinished was made readable and its reserve removed: " + dir.string());
    tidied.push_back(dir);
  }
  return tidied;
}

}  // namespace vl_capture
