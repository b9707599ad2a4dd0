#pragma once
// The recordings a program left unfinished (killed, or the machine stopped) beside the folder
// of a new one. Such a folder stays "partial", but what it recorded is made readable and the
// room it held for its finish (FinishReserve) is given back.
//
// Only a folder of ours is touched (a metadata.json beside the reserve), and only when no
// program holds its reserve: a recording that runs, in this program or another, keeps a lock
// on it for its life, and the system drops the lock of a program that ends however it ends.

#include <filesystem>
#include <vector>

namespace vl_capture {

// For each folder beside `folder` that a program left unfinished: removes its reserve, writes
// each video playlist its ffmpeg never finished from the whole segments on disk, and cuts each
// audio file to its whole fragments. Returns the folders tidied.
std::vector<std::filesystem::path> tidy_left_recordings(const std::filesystem::path& folder);

}  // namespace vl_capture
