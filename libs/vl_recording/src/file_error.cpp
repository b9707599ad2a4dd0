#include "vl_recording/file_error.h"

#include "vl_core/unicode.h"

namespace vl_recording {
namespace {

std::string path_text(const std::filesystem::path& p) { return vl::unicode::to_valid_utf8(p.native()); }

}  // namespace

std::string FileError::fmt(const Io& e) { return "I/O error at " + path_text(e.path) + ": " + e.source.message(); }

std::string FileError::fmt(const Json& e) { return "JSON error in " + path_text(e.path) + ": " + e.source.text(); }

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
