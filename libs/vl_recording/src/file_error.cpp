#include "vl_recording/file_error.h"

#include "vl_core/path_text.h"

namespace vl_recording {

std::string FileError::fmt(const Io& e) { return "I/O error at " + vl::path_text(e.path) + ": " + e.source.message(); }

std::string FileError::fmt(const Json& e) { return "JSON error in " + vl::path_text(e.path) + ": " + e.source.text(); }

void FileError::write_debug(vl_json::DebugWriter& w, const Io& e) {
  w.record("Io")
      .field("path", [&](vl_json::DebugWriter& v) { v.path(e.path); })
      .field("source", [&](vl_json::DebugWriter& v) { v.io_error(e.source); })
      .end();
}

void FileError::write_debug(vl_json::DebugWriter& w, const Json& e) {
  w.record("Json")
      .field("path", [&](vl_json::DebugWriter& v) { v.path(e.path); })
      .field("source", [&](vl_json::DebugWriter& v) { v.json_error(e.source); })
      .end();
}

std::string FileError::fmt() const {
  return std::visit([](const auto& e) { return fmt(e); }, kind);
}

}  // namespace vl_recording
