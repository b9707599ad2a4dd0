#include "vl_capture/disk_room.h"

#include <sys/statvfs.h>

#include <cmath>

namespace vl_capture {

std::optional<std::uint64_t> free_bytes(const std::filesystem::path& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

std::uint64_t room_to_finish(double bytes_per_second) {
  const double rate = std::isfinite(bytes_per_second) && bytes_per_second > 0 ? bytes_per_second : 0;
  return kFinishFloorBytes + std::uint64_t(std::min(rate * kFinishSecondsOfWriting, 1e15));
}

}  // namespace vl_capture
