/*
 * Finds recordings that a program left unfinished and makes them readable again. A reserve file in
 * the folder marks such a recording, and a lock on that file shows that a program is still at work
 * there, so those folders are passed over. Mending rebuilds playlists, cuts audio files to whole
 * fragments, ends the interrupted session and then removes the reserve. Callers can tidy the
 * folders beside a given one, merely list candidates, or mend a single folder and get its length
 * and markers back.
 */
#include "vl_capture/left_recordings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>

#include "vl_capture/finish_reserve.h"
#include "vl_capture/kept_tracks.h"
#include "vl_capture/recording_log.h"
#include "vl_capture/session_under_way.h"
#include "vl_core/log.h"
#include "vl_media/segment_playlist.h"
#include "vl_recording/metadata.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kComponent = "vl_capture::left_recordings";
// What is left of the name leads to the playlist: "channel-1-display-0-0000.mp4" belongs to
// "channel-1-display-0.m3u8".
constexpr std::string_view kInitEnd = "-0000.mp4";

// The reserve of a folder no program holds, locked for as long as the returned descriptor is
// open; -1 when it is not there or a program holds it.
int take_unheld_reserve(const fs::path& reserve) {
  // A link is refused rather than followed. Close-on-exec matters because a child process
  // inheriting the descriptor would keep the lock alive after it is closed here.
  const int fd = ::open(reserve.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  // Does not wait: a lock held elsewhere means the recording is still in use.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What the folder's recorders wrote, made readable: the playlists their ffmpeg never finished
// written from the whole segments, the audio files cut to their whole fragments.
void make_readable(const fs::path& folder) {
  // A folder that cannot be listed simply yields no entries, and a file that cannot be mended is
  // logged without stopping the others.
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

// The session the kill cut short ended where its video does, or dropped without one.
void end_cut_session(const fs::path& folder) {
  auto ended = end_session_under_way(folder);
  if (!ended)
    vl::log::warn(kComponent, "The session under way in " + folder.string() + " could not be ended: " + ended.error().fmt());
  else if (*ended == SessionUnderWay::Dropped)
    vl::log::info(kComponent, "The session under way in " + folder.string() + " kept no picture and was dropped");
}

bool has_reserve(const fs::path& dir) {
  std::error_code ignored;
  // Looks at the entry itself, so a link does not count as a reserve, in line with
  // take_unheld_reserve.
  return fs::is_regular_file(fs::symlink_status(dir / kFinishReserveName, ignored));
}

// A folder of ours: a recording's metadata, not a link.
bool recording_folder(const fs::directory_entry& entry) {
  std::error_code ignored;
  return entry.is_directory(ignored) && !entry.is_symlink(ignored) &&
         vl_recording::load_recording_metadata(entry.path()).has_value();
}

// Mends `dir`, its reserve (when it has one) held for the mend and removed; false when a
// program holds the reserve.
bool mend_left(const fs::path& dir) {
  const fs::path reserve = dir / kFinishReserveName;
  int lock = -1;
  // Without a reserve there is nothing to lock, and the folder is mended all the same.
  if (has_reserve(dir) && (lock = take_unheld_reserve(reserve)) < 0) return false;
  // The media comes first, as the session is then ended by what its video holds.
  make_readable(dir);
  end_cut_session(dir);
  if (lock >= 0) {
    std::error_code ignored;
    // Removed while the lock is still held, so no other program can take the reserve between the
    // mend and its removal.
    fs::remove(reserve, ignored);
    ::close(lock);
  }
  return true;
}

}  // namespace

std::vector<fs::path> tidy_left_recordings(const fs::path& folder) {
  std::vector<fs::path> tidied;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.parent_path(), ec)) {
    const fs::path dir = entry.path();
    // `folder` itself is left out; only its siblings that have a reserve and readable metadata are
    // mended.
    if (dir == folder || !has_reserve(dir) || !recording_folder(entry)) continue;
    if (!mend_left(dir)) continue;
    vl::log::info(kComponent, "A recording left unfinished was made readable and its reserve removed: " + dir.string());
    tidied.push_back(dir);
  }
  return tidied;
}

std::vector<fs::path> find_left_recordings(const fs::path& recordings, bool unreserved_too) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(recordings, ec)) {
    const fs::path dir = entry.path();
    const bool reserved = has_reserve(dir);
    if ((!reserved && !unreserved_too) || !recording_folder(entry)) continue;
    if (reserved) {
      // The lock is only tried and let go again, so the answer can be out of date by the time a
      // caller acts; mend_left takes it anew.
      const int lock = take_unheld_reserve(dir / kFinishReserveName);
      if (lock < 0) continue;
      ::close(lock);
    }
    found.push_back(dir);
  }
  // Directory order is unspecified, so sorting gives callers a stable list.
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<LeftRecording> keep_left_recording(const fs::path& folder) {
  if (!mend_left(folder)) return std::nullopt;
  // Loaded after the mend, which may have ended or dropped a session. With no session left the
  // result is empty, though the reserve is already gone.
  auto metadata = vl_recording::load_recording_metadata(folder);
  if (!metadata || metadata->sessions.empty()) return std::nullopt;
  LeftRecording kept{folder, 0, logged_markers(folder)};
  // Sessions of 4000 and 6000 ms give 10000.
  for (const auto& session : metadata->sessions) kept.kept_ms += session.duration_ms;
  vl::log::info(kComponent, "A recording left without its project was mended: " + folder.string());
  return kept;
}

// A line ending in "[Recorder] Marker added at 1234.5 ms" gives 1234.5. Without a log the list is
// empty.
std::vector<double> logged_markers(const fs::path& folder) {
  constexpr std::string_view kMarker = "[Recorder] Marker added at ";
  std::vector<double> markers;
  std::ifstream log(folder / std::string(kLogFileName));
  for (std::string line; std::getline(log, line);) {
    const std::size_t at = line.find(kMarker);
    if (at == std::string::npos) continue;
    const char* first = line.data() + at + kMarker.size();
    double ms = 0;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), ms);
    // The " ms" must follow directly and end the line, so a last line cut off in the middle of its
    // number is not taken for a shorter time.
    if (error == std::errc() && std::string_view(end, line.data() + line.size()) == " ms") markers.push_back(ms);
  }
  return markers;
}

}  // namespace vl_capture
