#include <map>
#include <mutex>

#include "vl_media/probe.h"

namespace vl_media {
namespace {

namespace fs = std::filesystem;

// What a file was when it was probed: a playlist that grows or a file replaced is probed again.
struct FileStamp {
  std::uintmax_t size = 0;
  fs::file_time_type modified;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

std::optional<FileStamp> stamp_of(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  const auto modified = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return FileStamp{size, modified};
}

struct Kept {
  FileStamp stamp;
  MediaInfo info;
};

}  // namespace

vl::Result<MediaInfo, MediaError> probe_cached(const fs::path& path) {
  static std::mutex lock;
  static std::map<fs::path, Kept> kept;
  const auto stamp = stamp_of(path);
  if (stamp) {
    std::lock_guard guard(lock);
    if (auto it = kept.find(path); it != kept.end() && it->second.stamp == *stamp) return it->second.info;
  }
  // ffprobe runs without the lock; two threads asking at once may both run it.
  auto info = probe(path);
  if (info && stamp) {
    std::lock_guard guard(lock);
    kept.insert_or_assign(path, Kept{*stamp, *info});
  }
  return info;
}

}  // namespace vl_media
