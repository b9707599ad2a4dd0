#pragma once
// The small value records nested in the configuration groups, scenes and clips.

#include "vl_core/geometry.h"
#include "vl_json/enum_codec.h"
#include "vl_json/field_writers.h"
#include "vl_json/fixed_array.h"
#include "vl_json/record.h"
#include "vl_recording/geometry_records.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vl_project {

using Point = vl::Point;
using Rect = vl::Rect;
using Size = vl::Size;

struct GradientStop {
  std::string color;  // any text, kept as it is
  double at = 0;      // 0 at the gradient's start, 1 at its end
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
  Point start;
  Point end;
  std::vector<GradientStop> stops;
  // The default background's gradient: indigo to violet, top left to bottom right.
  static Gradient defaults() { return {{0, 0}, {1, 1}, {{"#4776e6", 0}, {"#8e54e9", 1}}}; }
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

// A spring-smoothed value: a mass on a damped spring stepped toward its target.
struct Spring {
  double stiffness = 0;
  double damping = 0;
  double mass = 0;
  std::optional<bool> clamp;        // stop at the target instead of overshooting
  std::optional<double> precision;  // settled below this speed and distance
  friend bool operator==(const Spring&, const Spring&) = default;
};

struct CursorSet {
  std::string id;
  vl_json::Object variants;  // kept exactly as stored
  friend bool operator==(const CursorSet&, const CursorSet&) = default;
};

// An internally tagged choice: {"type": "ripple", "pull_size01": 0.3} or {"type": "circle"}.
struct ClickEffect {
  enum class Type : std::uint8_t { Ripple, Circle, Count };
  Type type = Type::Ripple;
  std::optional<double> pull_size01;  // ripples only
  friend bool operator==(const ClickEffect&, const ClickEffect&) = default;
};

using GradeWheel = std::array<double, 4>;  // colour shift x, y, z, then the wheel's master value

// The camera's colour grade, in the units of the camera panel.
struct ColorGrade {
  GradeWheel lift{0, 0, 0, 0};
  GradeWheel gamma{0, 0, 0, 0};
  GradeWheel gain{0, 0, 0, 1};
  GradeWheel offset{0, 0, 0, 25};
  double temperature = 0;
  double tint = 0;
  double contrast = 1;
  double pivot = 0.435;
  double color_boost = 0;
  double shadows = 0;
  double highlights = 0;
  double saturation = 50;
  double hue = 50;
  vl_json::Object extra;
  // The grade the camera panel starts from (the defaults above).
  static ColorGrade neutral() { return {}; }
  // Every number equals its neutral value (kept keys do not count; NaN is not neutral).
  bool is_neutral() const;
  friend bool operator==(const ColorGrade&, const ColorGrade&) = default;
};

// A clip's entrance or exit animation.
struct ClipAnim {
  std::string kind;  // "none", "fade", "blur", "words", "rise", "zoom", "slide-left", ...
  double duration_ms = 450;
  friend bool operator==(const ClipAnim&, const ClipAnim&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::GradientStop> {
  static constexpr std::string_view name = "GradientStop";
  static constexpr auto fields = vl_json::Fields{required("color", &vl_project::GradientStop::color), required("at", &vl_project::GradientStop::at)};
};

template <>
struct RecordSpec<vl_project::Gradient> {
  static constexpr std::string_view name = "Gradient";
  static constexpr auto fields = vl_json::Fields{required("start", &vl_project::Gradient::start), required("end", &vl_project::Gradient::end),
                                            required("stops", &vl_project::Gradient::stops)};
};

template <>
struct RecordSpec<vl_project::Spring> {
  static constexpr std::string_view name = "Spring";
  static constexpr bool omits_absent_always = true;  // clamp and precision: left out, never null
  static constexpr auto fields = vl_json::Fields{
      required("stiffness", &vl_project::Spring::stiffness), required("damping", &vl_project::Spring::damping),
      required("mass", &vl_project::Spring::mass), optional("clamp", &vl_project::Spring::clamp).omitted_when_absent(),
      optional("precision", &vl_project::Spring::precision).omitted_when_absent()};
};

template <>
struct RecordSpec<vl_project::CursorSet> {
  static constexpr std::string_view name = "CursorSet";
  static constexpr auto fields = vl_json::Fields{required("id", &vl_project::CursorSet::id),
                                            defaulted("variants", &vl_project::CursorSet::variants, [] { return Object(); })};
};

template <>
struct RecordSpec<vl_project::ColorGrade> {
  static constexpr std::string_view name = "ColorGrade";
  static constexpr auto extra = &vl_project::ColorGrade::extra;
  static constexpr auto fields = vl_json::Fields{
      required("lift", &vl_project::ColorGrade::lift),
      required("gamma", &vl_project::ColorGrade::gamma),
      required("gain", &vl_project::ColorGrade::gain),
      required("offset", &vl_project::ColorGrade::offset),
      required("temperature", &vl_project::ColorGrade::temperature),
      required("tint", &vl_project::ColorGrade::tint),
      required("contrast", &vl_project::ColorGrade::contrast),
      required("pivot", &vl_project::ColorGrade::pivot),
      required("colorBoost", &vl_project::ColorGrade::color_boost),
      required("shadows", &vl_project::ColorGrade::shadows),
      required("highlights", &vl_project::ColorGrade::highlights),
      required("saturation", &vl_project::ColorGrade::saturation),
      required("hue", &vl_project::ColorGrade::hue),
  };
};

template <>
struct RecordSpec<vl_project::ClipAnim> {
  static constexpr std::string_view name = "ClipAnim";
  static constexpr auto fields = vl_json::Fields{required("kind", &vl_project::ClipAnim::kind),
                                            defaulted("durationMs", &vl_project::ClipAnim::duration_ms, [] { return 450.0; })};
};

template <>
struct Codec<vl_project::ClickEffect> {
  static constexpr std::string_view expecting = "internally tagged enum ClickEffect";
  static vl::Result<vl_project::ClickEffect, Error> from_value(const Value& v);
  static vl::Result<vl_project::ClickEffect, Error> from_text(TextReader& r) { return from_text_through_value<Codec>(r); }
  static Value to_value(const vl_project::ClickEffect& e);
};

}  // namespace vl_json

namespace vl_project {

// Readers by name, for callers that read one record from a value.
inline vl::Result<Point, vl_json::Error> read_point(const vl_json::Value& v) { return vl_json::read_record<Point>(v); }
inline vl::Result<Rect, vl_json::Error> read_rect(const vl_json::Value& v) { return vl_json::read_record<Rect>(v); }
inline vl::Result<std::vector<Rect>, vl_json::Error> read_rect_list(const vl_json::Value& v) {
  return vl_json::read_value<std::vector<Rect>>(v);
}
inline vl::Result<Gradient, vl_json::Error> read_gradient(const vl_json::Value& v) { return vl_json::read_record<Gradient>(v); }
inline vl::Result<std::vector<GradientStop>, vl_json::Error> read_gradient_stops(const vl_json::Value& v) {
  return vl_json::read_value<std::vector<GradientStop>>(v);
}
inline vl::Result<Spring, vl_json::Error> read_spring(const vl_json::Value& v) { return vl_json::read_record<Spring>(v); }
inline vl::Result<CursorSet, vl_json::Error> read_cursor_set(const vl_json::Value& v) {
  return vl_json::read_record<CursorSet>(v);
}
// Null is no animation.
inline vl::Result<std::optional<ClipAnim>, vl_json::Error> read_clip_anim(const vl_json::Value& v) {
  return vl_json::read_value<std::optional<ClipAnim>>(v);
}
inline vl::Result<GradeWheel, vl_json::Error> read_grade_wheel(const vl_json::Value& v) {
  return vl_json::read_value<GradeWheel>(v);
}
vl::Result<ClickEffect::Type, vl_json::Error> read_click_effect_type(const vl_json::Value& tag);
// A number, or none for null.
inline vl::Result<std::optional<double>, vl_json::Error> read_opt_number_entry(const vl_json::Value& v) {
  return vl_json::read_value<std::optional<double>>(v);
}
// Null is no click effect.
inline vl::Result<std::optional<ClickEffect>, vl_json::Error> read_click_effect(const vl_json::Value& v) {
  return vl_json::read_value<std::optional<ClickEffect>>(v);
}

// A value that reads as a Point, or none; the failure is dropped.
std::optional<Point> read_optional_point(const vl_json::Value* v);

inline vl_json::Value write_point(double x, double y) { return vl_json::write_record(Point{x, y}); }
inline vl_json::Value write_rect(const Rect& r) { return vl_json::write_record(r); }
inline vl_json::Value write_spring(const Spring& s) { return vl_json::write_record(s); }

}  // namespace vl_project

namespace vl_json {

template <>
struct EnumSpec<vl_project::ClickEffect::Type> {
  static constexpr std::array<std::string_view, 2> names = {"ripple", "circle"};
};

inline void write_point_field(Object& o, std::string_view key, const vl_project::Point& p) { write_field(o, key, p); }
// Left out when absent.
inline void write_opt_rect_field(Object& o, std::string_view key, const std::optional<vl_project::Rect>& r) {
  if (r) write_field(o, key, *r);
}
inline void write_clip_anim_field(Object& o, std::string_view key, const std::optional<vl_project::ClipAnim>& a) {
  if (a) write_field(o, key, *a);
}
inline void write_color_grade_field(Object& o, const std::optional<vl_project::ColorGrade>& g) {
  if (g) write_field(o, "vlColorGrade", *g);
}
inline void write_wheel_field(Object& o, std::string_view key, const vl_project::GradeWheel& w) { write_field(o, key, w); }
// Null when there is no click effect.
inline void write_click_effect_field(Object& o, const std::optional<vl_project::ClickEffect>& e) {
  write_field(o, "clickEffect", e);
}
inline void write_type_tag(Object& o, vl_project::ClickEffect::Type t) { o.insert("type", Value(std::string(enum_name(t)))); }

}  // namespace vl_json
