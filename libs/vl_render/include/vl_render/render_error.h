#pragma once
// The error of the compositor's GPU helpers and file readers: a message, an optional cause
// (the underlying library's own text) and the outer context messages added on the way up.
//   RenderError{"parse failed"}.with_context("parsing a.cube").to_string()
//     == "parsing a.cube: parse failed"

#include <optional>
#include <string>
#include <vector>

namespace vl_render {

struct RenderError {
  std::string message;
  std::optional<std::string> cause;
  // Innermost first: each with_context() call appends an outer message.
  std::vector<std::string> context;

  RenderError with_context(std::string outer) const&;
  RenderError with_context(std::string outer) &&;
  // Outermost context first, then the message, then the cause, joined by ": ".
  std::string to_string() const;

  friend bool operator==(const RenderError&, const RenderError&) = default;
};

}  // namespace vl_render
