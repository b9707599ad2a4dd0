#pragma once
// The one road to the model: the backend's agent function, which forwards a Messages API
// request and returns the model's reply. Transient failures are retried with waits, and every
// failure becomes one sentence for the user. Blocking; it runs on the caller's worker thread.

#include "vl_core/result.h"
#include "vl_json/value.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vl_agent {

// Where agent requests go: the backend's agent function, its public key (the "apikey" header
// and the bearer token) and this computer's id.
struct AgentEndpoint {
  std::string url;
  std::string key;
  std::string device;
  friend bool operator==(const AgentEndpoint&, const AgentEndpoint&) = default;
};

}  // namespace vl_agent

namespace vl_agent::client {

inline constexpr int kAttempts = 3;
inline constexpr std::chrono::seconds kLongestWait{30};
// More than this is no reply the agent could use, and would only exhaust memory.
inline constexpr std::size_t kMaxReplyBytes = std::size_t(64) << 20;

// What a test replaces: how the client waits between attempts and how long one attempt may
// take as a whole.
struct Transport {
  std::function<void(std::chrono::seconds)> sleep;  // empty: the thread sleeps
  long attempt_seconds = 600;
};

// Posts {"device", "request" with "model" set last} up to three times; the reply as the function
// returned it, or the sentence to show.
vl::Result<vl_json::Value, std::string> send(const AgentEndpoint& endpoint, std::string_view model,
                                                      vl_json::Value request, const Transport& transport = {});

// The request with "model" set: added as the last key, or in place when it is there.
vl_json::Value with_model(vl_json::Value request, std::string_view model);

// The wait a "retry-after" header asks for, when it is a plain whole number of seconds.
std::optional<std::uint64_t> retry_after_seconds(std::string_view header);

}  // namespace vl_agent::client
