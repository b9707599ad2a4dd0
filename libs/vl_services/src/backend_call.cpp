/*
 * Sends a JSON body by POST to a named function under the backend's address and gives back the
 * parsed reply, its raw text or an error. The public calls all end in post_function, which builds
 * the request and turns a transport failure or a status of 400 and above into a BackendError.
 * call_function keeps that error with its status, while call_service and call_service_text flatten
 * it into one text. Status 0 in an error means that no HTTP error status lies behind it: no
 * address, no answer, or a reply that is not JSON.
 */
#include "vl_services/backend_call.h"

#include "vl_http/request.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_services/backend_settings.h"

namespace vl_backend {

namespace {

// The failures that mean the server could not be reached at all; the others are named.
bool unreachable(vl_http::ErrorCode code) {
  using C = vl_http::ErrorCode;
  // A code left out here, such as Refused or TooLarge, makes transport_failure quote the error's
  // short text instead of pointing at the connection.
  return code == C::Connect || code == C::Timeout || code == C::Dropped || code == C::CutShort || code == C::Tls;
}

BackendError transport_failure(const vl_http::Error& e) {
  if (unreachable(e.code))
    return {0, "The Vorelle server is unreachable. Check your internet connection and try again."};
  return {0, "The Vorelle server did not answer (" + e.short_text + "). Try again in a moment."};
}

// Prefers the server's own words: a 403 with the body {"error":"no credits"} gives {403, "no
// credits"}, while a body that is not JSON, or whose "error" is not a string, gives "server
// returned 403".
BackendError status_error(long status, std::string_view body) {
  const auto code = static_cast<std::uint16_t>(status);
  if (auto value = vl_json::parse(body); value && value->is_object())
    if (const vl_json::Value* error = value->find("error"); error && error->is_string())
      return {code, std::string(error->as_string())};
  return {code, "server returned " + std::to_string(status)};
}

}  // namespace

BackendAddress BackendAddress::from_settings() { return {base_url(), public_key()}; }

vl::Result<vl_json::Value, BackendError> call_function(std::string_view name, vl_json::Value body,
                                                    std::uint64_t timeout_seconds) {
  return call_function(BackendAddress::from_settings(), name, std::move(body), timeout_seconds);
}

namespace {

// The reply's text once its status is below 400 and it reads as JSON.
vl::Result<std::string, BackendError> post_function(const BackendAddress& to, std::string_view name,
                                                    const vl_json::Value& body, std::uint64_t timeout_seconds) {
  const std::string& base = to.base;
  // Checked before anything is built, since the address is the front part of the URL.
  if (base.empty())
    return vl::Err(BackendError{0, "The Vorelle server is not configured in this build, so this is not available."});
  const std::string& key = to.key;
  vl_http::Request request;
  request.method = "POST";
  request.url = base + "/functions/v1/" + std::string(name);
  request.headers = {{"apikey", key}, {"Authorization", "Bearer " + key}, {"Content-Type", "application/json"}};
  request.body = vl_json::print_compact(body);
  vl_http::Options options;
  options.limits = {std::nullopt, std::nullopt, static_cast<long>(timeout_seconds)};
  options.user_agent = std::nullopt;
  auto answer = vl_http::send(request, options);
  if (!answer) return vl::Err(transport_failure(answer.error()));
  if (answer->status >= 400) return vl::Err(status_error(answer->status, answer->body));
  // The text leaves here unparsed; both callers run it through the JSON parser themselves.
  return std::move(answer->body);
}

std::string service_error(std::string_view name, BackendError error) {
  // A 404 is reported as a missing function, so the server's message gives way to a text with the
  // function's name.
  if (error.status == 404) return "the " + std::string(name) + " service is not available yet";
  return std::move(error.message);
}

}  // namespace

vl::Result<vl_json::Value, BackendError> call_function(const BackendAddress& to, std::string_view name,
                                                    vl_json::Value body, std::uint64_t timeout_seconds) {
  auto text = post_function(to, name, body, timeout_seconds);
  if (!text) return vl::Err(std::move(text).error());
  auto value = vl_json::parse(*text);
  if (!value) return vl::Err(BackendError{0, "Failed to read JSON: " + value.error().text()});
  return std::move(*value);
}

vl::Result<vl_json::Value, std::string> call_service(std::string_view name, vl_json::Value body,
                                                  std::uint64_t timeout_seconds) {
  auto reply = call_function(name, std::move(body), timeout_seconds);
  if (reply) return std::move(*reply);
  return vl::Err(service_error(name, std::move(reply).error()));
}

vl::Result<std::string, std::string> call_service_text(std::string_view name, vl_json::Value body,
                                                       std::uint64_t timeout_seconds) {
  auto text = post_function(BackendAddress::from_settings(), name, body, timeout_seconds);
  if (!text) return vl::Err(service_error(name, std::move(text).error()));
  // Parsed only as a check: the value is dropped and the caller gets the reply's text as it came.
  if (auto value = vl_json::parse(*text); !value) return vl::Err("Failed to read JSON: " + value.error().text());
  return std::move(*text);
}

}  // namespace vl_backend
