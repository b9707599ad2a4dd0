/*
 * Adds the debug text of paths, system errors and JSON errors to a writer, each built from the
 * writer's own pieces and returning it so calls chain.
 */
#include "vl_json/debug_form.h"

#include "vl_core/path_text.h"

namespace vl_json {

DebugWriter& DebugWriter::path(const std::filesystem::path& p) { return text(vl::path_text(p)); }

DebugWriter& DebugWriter::io_error(std::error_code ec) {
  return record("IoError")
      .field("code", [&](DebugWriter& w) { w.piece(std::to_string(ec.value())); })
      .field("message", [&](DebugWriter& w) { w.text(ec.message()); })
      .end();
}

// Line and column are written without asking has_position().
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
