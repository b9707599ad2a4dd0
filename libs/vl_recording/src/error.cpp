#include "vl_recording/error.h"

#include "vl_core/unicode.h"

namespace vl_recording {

std::string RecordingError::fmt() const {
  struct Text {
    std::string operator()(const Io& e) const {
      return "I/O error at " + vl::unicode::to_valid_utf8(e.path.string()) + ": " + e.source.message();
    }
    std::string operator()(const Json& e) const { return "JSON: " + e.message; }
    std::string operator()(const Capture& e) const { return "capture: " + e.message; }
  };
  return std::visit(Text{}, kind);
}

}  // namespace vl_recording
