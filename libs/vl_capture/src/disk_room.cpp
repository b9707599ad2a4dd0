/*
 * Reads a file system's free space and turns a write rate into the bytes that finishing a
 * recording needs.
 */
#include "vl_capture/disk_room.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>

namespace vl_capture {

std::optional<std::uint64_t> free_bytes(const std::filesystem::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  // f_bavail counts blocks of f_frsize bytes and leaves out those reserved for root.
  return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

namespace {

std::uint64_t seconds_of_writing(double bytes_per_second) {
  const double rate = std::isfinite(bytes_per_second) && bytes_per_second > 0 ? bytes_per_second : 0;
  // Without the cap a huge rate would not fit the integer, which makes the conversion undefined.
  return std::uint64_t(std::min(rate * kFinishSecondsOfWriting, 1e15));
}

}  // namespace

std::uint64_t room_to_finish(double bytes_per_second) { return kFinishFloorBytes + seconds_of_writing(bytes_per_second); }

std::uint64_t room_recorders_owe(double bytes_per_second) {
  return std::max(kFinishWritingBytes, seconds_of_writing(bytes_per_second));
}

}  // namespace vl_capture
