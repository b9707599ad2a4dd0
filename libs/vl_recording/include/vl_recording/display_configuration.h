#pragma once
// The display recorder's "configuration" in metadata.json: what was captured and how. The keys
// the program adds ("cropRect", "vlBoundsMoves") are read back leniently by
// session_extensions.h, under the key names defined here.

#include "vl_json/fixed_array.h"
#include "vl_json/record.h"
#include "vl_recording/geometry_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_recording {

inline constexpr std::string_view kCropRectKey = "cropRect";
inline constexpr std::string_view kBoundsMovesKey = "vlBoundsMoves";

// The captured part of the display, in points with y growing downwards.
struct CropRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::string y_axis = "topBasedIncreasingDownwards";
  static CropRect of(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
  friend bool operator==(const CropRect&, const CropRect&) = default;
};

struct VideoCompressionSettings {
  std::uint32_t max_key_frame_interval = 120;
  double quality = 0.85;
  friend bool operator==(const VideoCompressionSettings&, const VideoCompressionSettings&) = default;
};

struct DisplayConfiguration {
  std::optional<CropRect> crop_rect;
  std::uint32_t display_id = 0;
  bool exclude_desktop_icons = false;
  std::vector<std::uint32_t> excluded_window_ids;
  // From each time (process clock) on, the captured area's top-left corner: time, x, y.
  std::optional<std::vector<std::array<double, 3>>> bounds_moves;
  VideoCompressionSettings video_compression;
  friend bool operator==(const DisplayConfiguration&, const DisplayConfiguration&) = default;
};

}  // namespace vl_recording

namespace vl_json {

template <>
struct RecordSpec<vl_recording::CropRect> {
  using C = vl_recording::CropRect;
  static constexpr std::string_view name = "CropRect";
  static constexpr auto fields = vl_json::Fields{required("x", &C::x), required("y", &C::y), required("width", &C::width),
                                            required("height", &C::height), required("yAxis", &C::y_axis)};
};

template <>
struct RecordSpec<vl_recording::VideoCompressionSettings> {
  using V = vl_recording::VideoCompressionSettings;
  static constexpr std::string_view name = "VideoCompressionSettings";
  static constexpr auto fields =
      vl_json::Fields{required("maxKeyFrameInterval", &V::max_key_frame_interval), required("quality", &V::quality)};
};

template <>
struct RecordSpec<vl_recording::DisplayConfiguration> {
  using D = vl_recording::DisplayConfiguration;
  static constexpr std::string_view name = "DisplayConfiguration";
  static constexpr auto fields = vl_json::Fields{
      optional(vl_recording::kCropRectKey, &D::crop_rect).omitted_when_absent(),
      required("displayId", &D::display_id),
      required("excludeFinderDesktopIcons", &D::exclude_desktop_icons),
      required("excludedWindowIds", &D::excluded_window_ids),
      optional(vl_recording::kBoundsMovesKey, &D::bounds_moves).omitted_when_absent(),
      required("videoCompressionSettings", &D::video_compression),
  };
};

}  // namespace vl_json
