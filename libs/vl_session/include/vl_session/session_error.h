#pragma once
// The one error of the editing session: a chain of messages, outermost first, whose innermost
// cause is a plain message or the typed error of the library that failed, passed on unchanged.
//   SessionError::message("display media file missing").with_context("locating the screen recording")
//     .text() == "locating the screen recording: display media file missing"

#include <string>
#include <variant>
#include <vector>

#include "vl_image/image_error.h"
#include "vl_media/media_error.h"
#include "vl_project/error.h"
#include "vl_render/render_error.h"

namespace vl_session {

struct SessionError {
  using Cause = std::variant<std::string, vl_project::Error, vl_media::MediaError, vl_render::RenderError,
                             vl_image::ImageError>;

  std::vector<std::string> context;  // outermost first
  Cause cause;

  static SessionError message(std::string text) { return {{}, std::move(text)}; }
  template <class E>
  static SessionError from(E error) {
    return {{}, Cause(std::move(error))};
  }
  SessionError with_context(std::string outer) &&;
  // The messages joined by ": ", outermost first.
  std::string text() const;

  friend bool operator==(const SessionError&, const SessionError&) = default;
};

}  // namespace vl_session
