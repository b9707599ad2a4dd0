#pragma once
// What every request can set: time limits, redirects, the user agent and the stop token.

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vl_http {

inline constexpr std::string_view default_user_agent = "Vorelle";

// A transfer slower than `bytes_per_second` for `seconds` is given up.
struct LowSpeed {
  long bytes_per_second = 1024;
  long seconds = 60;
};

struct Limits {
  std::optional<long> connect_seconds = 30;  // none: libcurl's own (300 s)
  std::optional<LowSpeed> low_speed = LowSpeed{};
  std::optional<long> total_seconds;  // none: no overall limit
};

struct Redirects {
  long max = 10;
  std::string protocols;  // e.g. "https"; empty: libcurl's default set
};

struct Options {
  Limits limits;
  std::optional<std::string> user_agent = std::string(default_user_agent);  // none: no header
  std::optional<Redirects> redirects = Redirects{};                          // none: not followed
  std::size_t buffer_bytes = 0;  // receive buffer; 0: libcurl's default
  // A body held in memory that grows past this fails the request as a transport failure.
  std::optional<std::size_t> max_body_bytes;
  // Honoured while connecting, while a connection is stalled, and between chunks both ways.
  std::stop_token stop;
};

}  // namespace vl_http
