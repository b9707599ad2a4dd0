/*
 * Builds an error's printed line from its contexts, outermost first, followed by the text of
 * whichever cause it holds.
 */
#include "vl_session/session_error.h"

#include "vl_core/overloaded.h"

namespace vl_session {

SessionError SessionError::with_context(std::string outer) && {
  // Newer context goes in front: adding "a" and then "b" prints "b: a: " before the cause.
  context.insert(context.begin(), std::move(outer));
  return std::move(*this);
}

std::string SessionError::text() const {
  std::string out;
  for (const std::string& c : context) out += c + ": ";
  // std::visit needs a case for each cause type, so a new one must be added here to compile.
  out += std::visit(vl::Overloaded{[](const std::string& s) { return s; },
                                   [](const vl_project::Error& e) { return e.fmt(); },
                                   [](const vl_media::MediaError& e) { return e.text(); },
                                   [](const vl_render::RenderError& e) { return e.to_string(); },
                                   [](const vl_image::ImageError& e) { return e.to_string(); }},
                    cause);
  return out;
}

}  // namespace vl_session
