#pragma once
// Readers of a tool call's arguments: the "input" object the model wrote. The model is outside
// input, so a value of the wrong kind is refused with the error text the model gets back, never
// guessed at: a number written as text ("30") is no number. Members are looked up by exact name.

#include "vl_json/value.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "vl_core/geometry.h"
#include "vl_core/result.h"

namespace vl_agent::tools {

// The finite number under `name`; anything else (missing, null, text, bool, array, object, an
// input that is no object) gives "`{name}` must be a number".
vl::Result<double, std::string> require_number(const vl_json::Value& args, std::string_view name);
// Nothing when the input is no object, lacks `name` or holds null there; else as require_number.
vl::Result<std::optional<double>, std::string> optional_number(const vl_json::Value& args,
                                                               std::string_view name);
// The point {x, y} as fractions of the frame, each clamped into 0..1; the first missing or
// non-numeric coordinate gives its require_number error (x before y).
vl::Result<std::pair<double, double>, std::string> require_point01(const vl_json::Value& point);
// The rectangle {x, y, width, height} as written, for the caller to clamp; the first missing or
// non-numeric member gives its require_number error (in that order).
vl::Result<vl::Rect, std::string> require_rect(const vl_json::Value& rect);

// The text under `name` when it is one of `allowed` (byte for byte); nothing when the input is
// no object or the member is missing or no JSON text; otherwise
// "unknown {name} {value} ({allowed joined by ", "})".
vl::Result<std::optional<std::string>, std::string> optional_choice(const vl_json::Value& args,
                                                                    std::string_view name,
                                                                    std::span<const std::string_view> allowed);

// The text under "id", the item a tool call names; "`id` is required" when it is no JSON text.
vl::Result<std::string_view, std::string> require_id(const vl_json::Value& args);

// The member `name` when it is a JSON text; nothing for an input that is no object, a missing
// member or a value of another kind. The view is into `args`.
std::optional<std::string_view> text_member(const vl_json::Value& args, std::string_view name);

}  // namespace vl_agent::tools
