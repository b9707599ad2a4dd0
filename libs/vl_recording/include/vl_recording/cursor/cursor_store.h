#pragma once
// The pointer images of a recording: each distinct image stored once as "cursors/<id>.png" in the
// recording folder and listed in "cursors.json" beside that folder.

#include "vl_core/result.h"
#include "vl_recording/cursor_info.h"
#include "vl_recording/error.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vl_recording::cursor {

using vl_recording::CursorInfo;

// Rows from the top, each pixel red, green, blue, alpha (not premultiplied); the size in
// physical pixels, 1 to 512 each way.
struct CursorImage {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double hot_spot_x = 0;
  double hot_spot_y = 0;
};

struct SystemCursor {
  std::string_view id;
  std::uint32_t identifier;  // the standard cursor it is loaded from
};
// In the order they are stored when the recorder starts.
inline constexpr std::array<SystemCursor, 14> kSystemCursors = {{
    {"arrow", 32512},
    {"iBeam", 32513},
    {"pointingHand", 32649},
    {"crosshair", 32515},
    {"resizeLeftRight", 32644},
    {"resizeUpDown", 32645},
    {"windowResizeNorthWestSouthEast", 32642},
    {"windowResizeNorthEastSouthWest", 32643},
    {"openHand", 32646},
    {"operationNotAllowed", 32648},
    {"busyButClickable", 32650},
    {"wait", 32514},
    {"help", 32651},
    {"upArrow", 32516},
}};
inline constexpr std::string_view kInitialCursorId = "arrow";

// 64-bit FNV-1a of the pixel bytes alone.
std::uint64_t pixel_hash(std::span<const std::uint8_t> pixels);
// "custom-" and the hash as 16 lower-case hexadecimal digits.
std::string custom_cursor_id(std::uint64_t hash);

// An 8-bit RGBA, non-interlaced PNG of the image, without ancillary chunks; empty on failure.
std::string encode_png(const CursorImage& image);

// cursors.json: "[\n", the entries as compact objects with sorted keys joined by ",\n", "\n]".
std::string cursors_json_text(std::span<const CursorInfo> entries);
vl::Result<void, RecordingError> write_cursors_json(const std::filesystem::path& folder,
                                                    std::span<const CursorInfo> entries);

class CursorStore {
 public:
  // `scale`: the primary display's scale when recording started; sizes and hot spots are stored
  // divided by it. The folder "cursors" must exist.
  CursorStore(std::filesystem::path folder, double scale) : folder_(std::move(folder)), scale_(scale) {}

  // The id that stands for the image: the one first given to these pixels, else `id` once the
  // image and its entry are stored. An id already listed is returned without storing anything.
  vl::Result<std::string, RecordingError> save_image(std::string_view id, bool system_cursor,
                                                     const CursorImage& image, std::uint64_t hash);

  std::vector<CursorInfo> entries() const;

 private:
  std::filesystem::path folder_;
  double scale_;
  std::mutex known_mutex_;
  std::unordered_map<std::uint64_t, std::string> known_;
  mutable std::mutex entries_mutex_;
  std::vector<CursorInfo> entries_;
};

}  // namespace vl_recording::cursor
