/*
 * Reads tool arguments out of JSON and turns a missing or malformed one into an error text that
 * names it. The number readers share one check for finite numbers, and the point and rectangle
 * readers build on them, stopping at the first member that fails. Nothing here changes the JSON it
 * reads.
 */
#include "vl_agent/tool_args.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::tools {

namespace pj = vl_json;

namespace {

std::string not_a_number(std::string_view name) { return "`" + std::string(name) + "` must be a number"; }

// A JSON number as a finite double, or nothing for every other value.
std::optional<double> finite_number(const pj::Value& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.as_double();
  // NaN compares false with both bounds of a clamp, so without this test the clamps further on
  // would hand it back unchanged.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

vl::Result<double, std::string> require_number(const pj::Value& args, std::string_view name) {
  const pj::Value* member = args.find(name);
  if (!member) return vl::Err(not_a_number(name));
  const std::optional<double> number = finite_number(*member);
  if (!number) return vl::Err(not_a_number(name));
  return *number;
}

// Success has two forms: an empty optional when the member is absent or null, and a filled one for
// a number. A member of another type is an error, not a silent default, so callers test the result
// first and the optional second.
vl::Result<std::optional<double>, std::string> optional_number(const pj::Value& args, std::string_view name) {
  const pj::Value* member = args.find(name);
  if (!member || member->is_null()) return std::optional<double>();
  const std::optional<double> number = finite_number(*member);
  if (!number) return vl::Err(not_a_number(name));
  return number;
}

vl::Result<std::pair<double, double>, std::string> require_point01(const pj::Value& point) {
  auto x = require_number(point, "x");
  if (!x) return vl::Err(std::move(x).error());
  auto y = require_number(point, "y");
  if (!y) return vl::Err(std::move(y).error());
  // A point outside the frame is pulled to its edge, not refused: x 1.3, y -0.2 becomes (1, 0).
  return std::pair{std::clamp(*x, 0.0, 1.0), std::clamp(*y, 0.0, 1.0)};
}

// Checks only that the four members are finite numbers; zero or negative extents pass, and
// area_rect does its own clamping.
vl::Result<vl::Rect, std::string> require_rect(const pj::Value& rect) {
  double v[4];
  const char* const keys[] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    auto n = require_number(rect, keys[i]);
    if (!n) return vl::Err(std::move(n).error());
    v[i] = *n;
  }
  return vl::Rect{v[0], v[1], v[2], v[3]};
}

vl::Result<std::string_view, std::string> require_id(const pj::Value& args) {
  const std::optional<std::string_view> id = text_member(args, "id");
  if (!id) return vl::Err(std::string("`id` is required"));
  // The view owns no text, so it must not outlive `args`. An empty string counts as given.
  return *id;
}

std::optional<std::string_view> text_member(const pj::Value& args, std::string_view name) {
  const pj::Value* member = args.find(name);
  if (!member || !member->is_string()) return std::nullopt;
  return member->as_string();
}

// A value that is not a string counts as not given, unlike in optional_number. The match is exact,
// and a refusal lists the choices: name "mode", text "c" and choices a and b give "unknown mode c
// (a, b)".
vl::Result<std::optional<std::string>, std::string> optional_choice(const pj::Value& args, std::string_view name,
                                                                    std::span<const std::string_view> allowed) {
  const std::optional<std::string_view> text = text_member(args, name);
  if (!text) return std::optional<std::string>();
  if (std::ranges::find(allowed, *text) != allowed.end()) return std::optional<std::string>(*text);
  std::string error = "unknown " + std::string(name) + " " + std::string(*text) + " (";
  for (std::size_t i = 0; i < allowed.size(); ++i) {
    if (i > 0) error += ", ";
    error += allowed[i];
  }
  error += ")";
  return vl::Err(std::move(error));
}

}  // namespace vl_agent::tools
