#pragma once
// The HTTP client's error: what went wrong as a code, the text to show, and the underlying
// text (libcurl's words, or the system's for a file) for callers that word it their own way.

#include <cstdint>
#include <string>

namespace vl_http {

enum class ErrorCode {
  CannotStart,     // libcurl gave no handle
  Cancelled,       // the stop token was triggered
  Connect,         // no connection (refused, unresolved)
  Timeout,         // a time limit ran out, the low-speed limit included
  Tls,             // the certificate was refused or the handshake failed
  Status,          // an error status with `fail_on_error_status`
  Dropped,         // the connection ended without an answer, or while sending or receiving
  CutShort,        // fewer bytes than the announced length
  Transport,       // any other libcurl failure
  ExtraCa,         // VL_EXTRA_CA_FILE names a file that cannot be read
  Upload,          // the body reader failed
  CreateFile,      // the ".part" file could not be made
  WriteFile,       // ... written or closed
  DigestMismatch,  // the SHA-256 of the bytes is not the expected one
  SizeMismatch,    // the length is not the expected one
  Rename,          // the verified ".part" could not take the destination's name
  BadJson,         // the answer is not JSON
  TooLarge,        // the body passed Request::max_body
  Refused,         // Request::accept_headers turned the answer down
};

struct Error {
  ErrorCode code = ErrorCode::Transport;
  std::string message;  // the text to show
  std::string detail;   // libcurl's or the system's own text; equal to `message` where there is no other
  long status = 0;      // the HTTP status, where one was received
  std::uint64_t received = 0;  // body bytes received before the failure
  // A few words for the kind of transport failure ("Dns Failed", "Connection Failed",
  // "Network Error", "Bad URL" ...), for messages that name it in parentheses.
  std::string short_text{};
  const std::string& text() const { return message; }
};

}  // namespace vl_http
