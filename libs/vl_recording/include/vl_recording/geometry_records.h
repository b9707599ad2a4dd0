#pragma once
// The plane's Point, Rect and Size as JSON records: {"x", "y"}, {"x", "y", "width", "height"},
// {"width", "height"}. The recording folder and the project files share these.

#include "vl_core/geometry.h"
#include "vl_json/record.h"

namespace vl_recording {
using vl::Point;
using vl::Rect;
using vl::Size;
}  // namespace vl_recording

namespace vl_json {

template <>
struct RecordSpec<vl::Point> {
  static constexpr std::string_view name = "Point";
  static constexpr auto fields = vl_json::Fields{required("x", &vl::Point::x), required("y", &vl::Point::y)};
};

template <>
struct RecordSpec<vl::Rect> {
  static constexpr std::string_view name = "Rect";
  static constexpr auto fields = vl_json::Fields{required("x", &vl::Rect::x), required("y", &vl::Rect::y),
                                            required("width", &vl::Rect::width), required("height", &vl::Rect::height)};
};

template <>
struct RecordSpec<vl::Size> {
  static constexpr std::string_view name = "Size";
  static constexpr auto fields = vl_json::Fields{required("width", &vl::Size::width), required("height", &vl::Size::height)};
};

}  // namespace vl_json
