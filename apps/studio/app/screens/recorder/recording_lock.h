#pragma once
// One recording at a time for one user's data folder. Two programs may run with the same home,
// but a second recording of the same display, started over the first one's controls, records
// the first's bar and races it for the same recent list: the program that records holds this
// lock from the countdown until its recording screen ends, and another program sees it held
// and says so in place of starting. The lock is the kernel's (flock) on a file of the data
// folder: it goes with the process however the process ends, and a recording left by a crash
// holds nothing.

#include <filesystem>
#include <optional>
#include <string_view>

namespace vorelle::recorder {

// What the other program says where it would start a recording.
inline constexpr std::string_view kRecordingElsewhere =
    "Another Vorelle window is recording. Finish that recording there before you start a new one.";

// The lock's file: recording.lock in the program's data folder, else beside the recordings.
std::filesystem::path recording_lock_file();

class RecordingLock {
 public:
  // The lock on `file` (its folder made where missing); none while another program holds it.
  // A file that cannot be opened at all gives a lock that holds nothing: a recording is not
  // refused for it.
  static std::optional<RecordingLock> take(const std::filesystem::path& file);
  // Whether another program holds the lock on `file` now.
  static bool held_elsewhere(const std::filesystem::path& file);
  // The process that holds the lock on `file` now, where another does (a lock writes its
  // holder's id into the file).
  static std::optional<int> holder(const std::filesystem::path& file);

  RecordingLock(RecordingLock&& other) noexcept;
  RecordingLock& operator=(RecordingLock&& other) noexcept;
  RecordingLock(const RecordingLock&) = delete;
  RecordingLock& operator=(const RecordingLock&) = delete;
  ~RecordingLock();

 private:
  explicit RecordingLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vorelle::recorder
