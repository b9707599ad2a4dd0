#pragma once
// Room on a recording's disk held from its start for its finish, so that another program that
// fills the disk cannot take what finishing writes: the last writes of the recorders as they
// stop, the metadata, the playlists and the project made from the folder.
//
// The room is a file in the recording folder with its blocks allocated, given back in two
// steps: most of it as the recorders are told to stop, the last part just before the files of
// the finish are written, so that the window in which another writer can take it is as short
// as the writing itself. Between the two, a disk another program fills gets back what the
// stopping recorders still write (give_as_the_disk_fills). A recording whose program is killed leaves the file beside its
// "partial" metadata: the recording's program locks it for as long as it holds it, and the
// next recording started beside it removes it when no program does (left_recordings.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"

namespace vl_capture {

// The reserve's file in the recording folder.
inline constexpr const char* kFinishReserveName = "finish-reserve";

// Gives `bytes` of the room held in `folder` (by a reserve of this program's) back for a write of
// the finish's own that a disk filled since refused: a playlist written again from its
// segments. Nothing without a reserve held there.
void make_room_for_write(const std::filesystem::path& folder, std::uint64_t bytes);

class FinishReserve final {
 public:
  // Holds `bytes` of the disk of `folder`, once the recordings left unfinished beside it are
  // tidied (tidy_left_recordings); an Io error at the file's path when the disk cannot give
  // them, nothing left behind.
  [[nodiscard]] static vl::Result<FinishReserve, RecordingError> hold(const std::filesystem::path& folder,
                                                                      std::uint64_t bytes);

  FinishReserve(FinishReserve&& other) noexcept;
  FinishReserve& operator=(FinishReserve&& other) noexcept;
  FinishReserve(const FinishReserve&) = delete;
  FinishReserve& operator=(const FinishReserve&) = delete;
  ~FinishReserve();  // gives the room back

  // Keeps `bytes` of the room at most and gives back the rest.
  void keep_only(std::uint64_t bytes);
  // Moves `bytes` of the room to the end of `file`, allocated past it, so that the writes that
  // make it longer (a recorder's last, as it stops) need none of a disk that may have filled
  // meanwhile. Nothing when the file is not there.
  void lend_to(const std::filesystem::path& file, std::uint64_t bytes);
  // Holds `bytes` at least, taking what it lacks from the disk while the disk has it; as it
  // was when the disk cannot give it.
  void grow_to(std::uint64_t bytes);
  // From now until the room is given back, looks at the disk (`free_bytes` says its free room)
  // every few milliseconds and, whenever it has less than `wanted` free and nothing took any of
  // it since the look before, gives back what it lacks, keeping `kept` at least. The writes of
  // recorders that stop go to files that do not exist yet (an encoder that fell behind closes
  // segments for seconds after the Stop), so no room can be lent to them ahead: a disk another
  // program fills meanwhile gets it back as soon as that program stops taking it.
  // Once started, later calls change nothing.
  void give_as_the_disk_fills(std::function<std::optional<std::uint64_t>()> free_bytes, std::uint64_t wanted,
                              std::uint64_t kept);
  // Gives all of the room back; the file is gone.
  void give_back();

 private:
  FinishReserve(std::filesystem::path file, int lock) : file_(std::move(file)), lock_(lock) {}
  std::filesystem::path file_;  // empty once given back
  int lock_ = -1;               // the open file that holds the lock, until given back
  std::jthread giver_;          // give_as_the_disk_fills's looks; knows the file, not this object
};

}  // namespace vl_capture
