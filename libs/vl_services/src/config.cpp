/*
 * Passes project configuration between JSON values and the project's types, leaving the field
 * rules to vl_project and vl_json. The readers forward their argument and return the value or the
 * reader's error unchanged. The writers add one thing: they select the in-memory write form,
 * either through a scoped setting or as an argument. A writer added here without that step would
 * follow whatever form is in force around the call.
 */
#include "vl_services/config.h"

#include "vl_json/field_writers.h"

namespace vl_services::config {
namespace {

// One member in the in-memory form.
template <class T>
void write_member(Object& o, std::string_view key, const T& value) {
  // The form holds for as long as this object lives, so it needs a name: an unnamed temporary
  // would end before write_field runs.
  const vl_json::ScopedWriteForm in_memory(vl_json::WriteForm::Memory);
  vl_json::write_field(o, key, value);
}

}  // namespace

// Hands over the whole value, whereas read_config_fields takes the members of an object the caller
// has already opened; the two go to different project readers.
vl::Result<vl_project::Config, Error> read_config(const Value& value) { return vl_project::read_grouped_config(value); }
vl::Result<vl_project::Config, Error> read_config_fields(const Object& entries) {
  return vl_project::read_config_fields(entries);
}

vl::Result<vl_project::CursorConfig, Error> read_cursor(const Object& entries) {
  return vl_json::read_record<vl_project::CursorConfig>(entries);
}
vl::Result<vl_project::CameraConfig, Error> read_camera(const Object& entries) {
  return vl_json::read_record<vl_project::CameraConfig>(entries);
}
vl::Result<vl_project::LayoutConfig, Error> read_layout(const Object& entries) {
  return vl_json::read_record<vl_project::LayoutConfig>(entries);
}
vl::Result<vl_project::StylesConfig, Error> read_styles(const Object& entries) {
  return vl_json::read_record<vl_project::StylesConfig>(entries);
}

vl::Result<vl_project::Rect, Error> read_rect(const Value& value) { return vl_project::read_rect(value); }
vl::Result<vl_project::Spring, Error> read_spring(const Value& value) { return vl_project::read_spring(value); }
vl::Result<vl_project::Point, Error> read_point(const Value& value) { return vl_project::read_point(value); }
vl::Result<std::vector<vl_project::GradientStop>, Error> read_gradient_stops(const Value& value) {
  return vl_project::read_gradient_stops(value);
}
vl::Result<vl_project::ClickEffect::Type, Error> read_click_effect_type(const Value& tag) {
  return vl_project::read_click_effect_type(tag);
}

Value write_rect(const vl_project::Rect& rect) {
  const vl_json::ScopedWriteForm in_memory(vl_json::WriteForm::Memory);
  // The result is built before in_memory is destroyed, so the whole rectangle is written in the
  // memory form.
  return vl_project::write_rect(rect);
}
Value write_spring(const vl_project::Spring& spring) {
  const vl_json::ScopedWriteForm in_memory(vl_json::WriteForm::Memory);
  return vl_project::write_spring(spring);
}

Value write_config(const vl_project::Config& config) {
  // No scoped form is needed here, as write_config takes the form as a parameter.
  return vl_project::write_config(config, vl_json::WriteForm::Memory);
}

void write_color_grade_field(Object& o, const std::optional<vl_project::ColorGrade>& grade) {
  write_member(o, "vlColorGrade", grade);
}
void write_crop01_field(Object& o, const std::optional<vl_project::Rect>& crop) { write_member(o, "crop01", crop); }
void write_background_field(Object& o, const vl_project::Background& background) {
  write_member(o, "background", background);
}
// Uses the same key as write_background_field, so the two must write into different objects.
void write_camera_background_field(Object& o, const vl_project::CameraBackground& background) {
  write_member(o, "background", background);
}
void write_point_field(Object& o, std::string_view key, const vl_project::Point& point) {
  write_member(o, key, point);
}

}  // namespace vl_services::config
