#pragma once
// The error of every fallible speech operation: a message meant for the user, and the text of
// the error it wraps (an I/O error, the runtime's status, the JSON reader's message), if any.

#include <string>

namespace vl_tts {

struct Error {
  std::string message;
  std::string cause;  // empty when the error wraps nothing

  // "message: cause", or the message alone.
  std::string text() const { return cause.empty() ? message : message + ": " + cause; }
  friend bool operator==(const Error&, const Error&) = default;
};

// "{}" in `pattern` replaced by `arg` (the first occurrence only).
std::string fill(std::string_view pattern, std::string_view arg);

}  // namespace vl_tts
