#pragma once
// Requests with an answer in memory: any method, headers, a body given whole or read piece by
// piece (an upload), and JSON on both sides.

#include "vl_core/result.h"
#include "vl_http/error.h"
#include "vl_http/options.h"
#include "vl_json/value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_http {

struct Header {
  std::string name;
  std::string value;
  friend bool operator==(const Header&, const Header&) = default;
};

// Fills `into` with the next bytes of an upload and returns how many; 0 ends the body, and
// nullopt fails the request.
using BodyReader = std::function<std::optional<std::size_t>(std::span<char> into)>;

struct Response;

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<Header> headers;
  std::string body;   // sent when `reader` is empty and the body is not (or the method is not GET)
  BodyReader reader;  // an upload read while it is sent
  std::optional<std::uint64_t> reader_size;  // none: sent chunked
  bool fail_on_error_status = false;  // a status of 400 or more becomes ErrorCode::Status
  // A body longer than this ends the transfer with ErrorCode::TooLarge once max + 1 bytes are
  // kept (none: no limit).
  std::optional<std::uint64_t> max_body;
  // Called with the final answer's status and headers before any of its body is kept (it may
  // reserve room in the body); false ends the transfer with ErrorCode::Refused.
  std::function<bool(Response&)> accept_headers;
  // Called after each piece of the body with the number of bytes kept so far.
  std::function<void(std::uint64_t received)> on_body_progress;
  // When set, the body is handed over here piece by piece as it arrives and not kept in the
  // Response (a file written while it streams); false ends the transfer with
  // ErrorCode::WriteFile. `max_body` does not apply.
  std::function<bool(std::string_view piece)> on_body;
};

struct Response {
  long status = 0;
  std::vector<Header> headers;  // of the last answer, after any redirect
  std::string body;
  // The first header of that name, compared without regard to ASCII case.
  std::optional<std::string> header(std::string_view name) const;
};

vl::Result<Response, Error> send(const Request& request, const Options& options = {});

// The body of a GET as text; an error status fails with libcurl's text for it.
vl::Result<std::string, Error> get_text(const std::string& url, const Options& options = {});

// Sends `body` (if any) as JSON and reads the answer as JSON. An error status fails with
// ErrorCode::Status; the answer's body is then in `detail`.
vl::Result<vl_json::Value, Error> send_json(const std::string& method, const std::string& url,
                                                     const vl_json::Value* body,
                                                     std::vector<Header> headers = {}, const Options& options = {});

}  // namespace vl_http
