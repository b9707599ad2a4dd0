#pragma once
// Diagnostic forms of the program's error types, for developers: the variant's name and every
// value it carries on one line, in one of three shapes,
//   Cancelled        NotAPackage("C:\\a")        Io { path: "/a", source: IoError { ... } }
// written into a text sink piece by piece. A sink that refuses a piece stops the writing there;
// what was written stays in the sink.

#include "vl_json/error.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace vl_json {

// Takes one piece of text; false refuses it.
using TextSink = std::function<bool(std::string_view)>;

class DebugWriter {
 public:
  explicit DebugWriter(const TextSink& sink) : sink_(sink) {}
  // False once the sink refused a piece; nothing more is written then.
  bool ok() const { return ok_; }

  DebugWriter& piece(std::string_view s) {
    if (ok_) ok_ = sink_(s);
    return *this;
  }
  // A text or a path in double quotes, with backslash escapes (quote_text).
  DebugWriter& text(std::string_view s) { return piece(quote_text(s)); }
  DebugWriter& path(const std::filesystem::path& p);
  // IoError { code: 13, message: "Permission denied" }
  DebugWriter& io_error(std::error_code ec);
  // Error("expected value", line: 1, column: 2); line and column 0 for an in-memory value.
  DebugWriter& json_error(const Error& e);

  // The shapes. `value` writes the carried value with this writer.
  DebugWriter& unit(std::string_view name) { return piece(name); }
  template <class F>
  DebugWriter& one(std::string_view name, F&& value) {
    piece(name).piece("(");
    nested(value);
    return piece(")");
  }
  DebugWriter& record(std::string_view name) {
    open_ = false;
    return piece(name);
  }
  template <class F>
  DebugWriter& field(std::string_view key, F&& value) {
    piece(open_ ? ", " : " { ").piece(key).piece(": ");
    open_ = true;
    nested(value);
    return *this;
  }
  DebugWriter& end() { return piece(" }"); }

 private:
  template <class F>
  void nested(F& value) {
    const bool open = std::exchange(open_, false);
    value(*this);
    open_ = open;
  }

  const TextSink& sink_;
  bool ok_ = true;
  bool open_ = false;  // a record's braces are open
};

// Collects what `write(sink)` writes into one string.
template <class F>
std::string collect_debug(F&& write) {
  std::string out;
  const TextSink sink = [&out](std::string_view s) {
    out += s;
    return true;
  };
  write(sink);
  return out;
}

}  // namespace vl_json
