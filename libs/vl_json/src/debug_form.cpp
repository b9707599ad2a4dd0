#include "vl_json/debug_form.h"

#include "vl_core/unicode.h"

namespace vl_json {

DebugWriter& DebugWriter::path(const std::filesystem::path& p) { return text(vl::unicode::to_valid_utf8(p.native())); }

DebugWriter& DebugWriter::io_error(std::error_code ec) {
  return record("IoError")
      .field("code", [&](DebugWriter& w) { w.piece(std::to_string(ec.value())); })
      .field("message", [&](DebugWriter& w) { w.text(ec.message()); })
      .end();
}

DebugWriter& DebugWriter::json_error(const Error& e) {
  return piece("Error(")
      .text(e.message)
      .piece(", line: ")
      .piece(std::to_string(e.line))
      .piece(", column: ")
      .piece(std::to_string(e.column))
      .piece(")");
}

}  // namespace vl_json
