#pragma once
// The recordings a program left unfinished (killed, or the machine stopped) beside the folder
// of a new one. Such a folder stays "partial", but what it recorded is made readable and the
// room it held for its finish (FinishReserve) is given back.
//
// Only a folder of ours is touched (a metadata.json beside the reserve), and only when no
// program holds its reserve (or, at the program's start, none records at all): a recording that runs, in this program or another, keeps a lock
// on it for its life, and the system drops the lock of a program that ends however it ends.

#include <filesystem>
#include <optional>
#include <vector>

namespace vl_capture {

// A recording a program left, mended, for the program's start to make a project of.
struct LeftRecording {
  std::filesystem::path folder;
  double kept_ms = 0;           // the recorded time its sessions hold
  std::vector<double> markers;  // the markers its log names, in recorded time
};

// For each folder beside `folder` that a program left unfinished: removes its reserve, writes
// each video playlist its ffmpeg never finished from the whole segments on disk, and cuts each
// audio file to its whole fragments. Returns the folders tidied.
std::vector<std::filesystem::path> tidy_left_recordings(const std::filesystem::path& folder);

// The recording folders in `recordings` a program left without their project: each with its
// metadata and no program holding its reserve. A folder without a reserve (killed during its
// finish, after the reserve was given back, or one whose project could not be made) counts only
// with `unreserved_too`, when no program records: else it may be one being finished.
std::vector<std::filesystem::path> find_left_recordings(const std::filesystem::path& recordings, bool unreserved_too);

// One of them mended as tidy_left_recordings mends it, the session under way at the kill ended
// where its video ends (session_under_way.h); none when a program holds its reserve again or
// no session with media is left to keep.
std::optional<LeftRecording> keep_left_recording(const std::filesystem::path& folder);

// The markers a recording's log names ("Marker added at 1520 ms"), in recorded time.
std::vector<double> logged_markers(const std::filesystem::path& folder);

}  // namespace vl_capture
