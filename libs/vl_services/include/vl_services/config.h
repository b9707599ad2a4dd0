#pragma once
// The services' readers and writers of a project configuration held as a JSON value (a preset's
// "projectConfig" applied for the agent host). They are the project model's own record codec:
// a value the editor reads is read here with the same result, and fails with the same text.
// Readers over a value give no line or column.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/value.h"
#include "vl_project/config.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vl_services::config {

using vl_json::Error;
using vl_json::Object;
using vl_json::Value;

// The whole configuration: a value that is no object is "invalid type: …, expected struct Config".
vl::Result<vl_project::Config, Error> read_config(const Value& value);
// The configuration from the members of an object, in document order.
vl::Result<vl_project::Config, Error> read_config_fields(const Object& entries);

// The groups read from the members of their object.
vl::Result<vl_project::CursorConfig, Error> read_cursor(const Object& entries);
vl::Result<vl_project::CameraConfig, Error> read_camera(const Object& entries);
vl::Result<vl_project::LayoutConfig, Error> read_layout(const Object& entries);
vl::Result<vl_project::StylesConfig, Error> read_styles(const Object& entries);

// The small records: object or array form.
vl::Result<vl_project::Rect, Error> read_rect(const Value& value);
vl::Result<vl_project::Spring, Error> read_spring(const Value& value);
vl::Result<vl_project::Point, Error> read_point(const Value& value);
vl::Result<std::vector<vl_project::GradientStop>, Error> read_gradient_stops(const Value& value);
// The "type" of a click effect: "ripple" or "circle".
vl::Result<vl_project::ClickEffect::Type, Error> read_click_effect_type(const Value& tag);

// "x", "y", "width", "height"; a number that is not finite is null.
Value write_rect(const vl_project::Rect& rect);
inline Value rect_to_value(const vl_project::Rect& rect) { return write_rect(rect); }
// "stiffness", "damping", "mass", then "clamp" and "precision" only when set.
Value write_spring(const vl_project::Spring& spring);

// The configuration as an object for reading back at once (a foreign preset's rewrite): every
// absent optional is its key with null, a number that is not finite is null, whole numbers stay
// floating-point.
Value write_config(const vl_project::Config& config);
// The same rules for one member of an object being built.
void write_color_grade_field(Object& o, const std::optional<vl_project::ColorGrade>& grade);
void write_crop01_field(Object& o, const std::optional<vl_project::Rect>& crop);
void write_background_field(Object& o, const vl_project::Background& background);
void write_camera_background_field(Object& o, const vl_project::CameraBackground& background);
void write_point_field(Object& o, std::string_view key, const vl_project::Point& point);

}  // namespace vl_services::config
