#pragma once
// The one road to the backend's functions: a JSON body posted to
// <base address>/functions/v1/<name> with the public key in "apikey" and "Authorization",
// answered by JSON or by an error whose status callers compare (404, 409).

#include "vl_core/result.h"
#include "vl_json/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vl_backend {

struct BackendError {
  // The HTTP status of the answer; 0 when none came (not configured, transport failure) and
  // when an answer below 400 was not JSON.
  std::uint16_t status = 0;
  std::string message;  // for the user
  friend bool operator==(const BackendError&, const BackendError&) = default;
};

// Where the calls go: the settings' base address and key (backend_settings.h) unless given.
struct BackendAddress {
  std::string base;  // empty: not configured, nothing is sent
  std::string key;
  static BackendAddress from_settings();
};

// Blocks for at most `timeout_seconds` (the whole exchange); a fresh HTTP client per call, no
// retry. Any reply below 400 is returned as it is, an "error" member included.
vl::Result<vl_json::Value, BackendError> call_function(std::string_view name, vl_json::Value body,
                                                             std::uint64_t timeout_seconds);
vl::Result<vl_json::Value, BackendError> call_function(const BackendAddress& to, std::string_view name,
                                                             vl_json::Value body,
                                                             std::uint64_t timeout_seconds);
// As call_function, but a 404 becomes "the <name> service is not available yet".
vl::Result<vl_json::Value, std::string> call_service(std::string_view name, vl_json::Value body,
                                                              std::uint64_t timeout_seconds);
// As call_service, but the reply's own text (known to read as JSON), for readers that must see
// what a parsed value hides, such as a key given twice.
vl::Result<std::string, std::string> call_service_text(std::string_view name, vl_json::Value body,
                                                       std::uint64_t timeout_seconds);

}  // namespace vl_backend
