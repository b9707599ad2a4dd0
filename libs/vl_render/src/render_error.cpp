/*
 * Gathers context as an error passes outward and prints the outermost first: adding "b", then "a",
 * gives "a: b: message", followed by the cause if there is one.
 */
#include "vl_render/render_error.h"

namespace vl_render {

RenderError RenderError::with_context(std::string outer) const& {
  RenderError copy = *this;
  return std::move(copy).with_context(std::move(outer));
}

RenderError RenderError::with_context(std::string outer) && {
  context.push_back(std::move(outer));
  return std::move(*this);
}

std::string RenderError::to_string() const {
  std::string out;
  for (auto it = context.rbegin(); it != context.rend(); ++it) out += *it + ": ";
  out += message;
  if (cause) out += ": " + *cause;
  return out;
}

}  // namespace vl_render
