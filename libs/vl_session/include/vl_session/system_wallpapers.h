#pragma once
// The system's own wallpapers as backgrounds: each picture of %SystemRoot%\Web\Wallpaper (and
// its subfolders) and Web\Screen is copied, as a JPEG of at most 2880 pixels a side, into a
// per-user cache laid out as an assets folder, so its pictures form the background group
// "Windows". A cached picture is never refreshed.
//
//   cache root R  = $LOCALAPPDATA/vorelle/system-wallpapers
//   pictures      = R/backgrounds/Windows/<source stem>.jpg, written as ".<name>.tmp.jpg" and
//                   renamed into place

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vl_session::system_wallpapers {

// R, creating R/backgrounds/Windows; none without LOCALAPPDATA or when it cannot be created.
std::optional<std::filesystem::path> cache_root();
// Starts `scan` of `root` on a detached thread named "system-wallpapers"; the system folder
// is read from SystemRoot on the calling thread. A thread that cannot start is ignored.
void spawn_scan(std::filesystem::path root);
// Fills the cache from the system folder (SystemRoot, else "C:\Windows"); reports nothing.
// Scans run one at a time per process, since overlapping ones would share temporary names.
void scan(const std::filesystem::path& root);
void scan(const std::filesystem::path& root, const std::filesystem::path& system_folder);
// "Windows/<name>" of the cached default wallpaper: the first name (bytewise) beginning with
// "img0", else the first name; names beginning with "." are never chosen. None when empty.
std::optional<std::string> default_wallpaper();

struct PictureSize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};
// The size a cached picture gets: scaled down to fit 2880 x 2880, else unchanged.
PictureSize cached_size(std::uint32_t width, std::uint32_t height);

}  // namespace vl_session::system_wallpapers
