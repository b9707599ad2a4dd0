/*
 * Posts one agent request to the server and turns the outcome into either the parsed reply or one
 * text for the user. `send` makes up to kAttempts tries and keeps the latest failure;
 * `retried_status` decides whether another try follows, `wait_after` how long to pause first, and
 * `final_text` words the failure that is reported. The call blocks its thread through requests and
 * pauses, and keeps no state afterwards.
 */
#include "vl_agent/agent_client.h"

#include "vl_agent/project_document.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_http/request.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace vl_agent::client {

namespace pj = vl_json;

namespace {

// What one attempt came to: a reply to return, a failure to retry or report.
struct Failure {
  // Decides which members hold data: when true only `kind` is filled and status stays 0; when
  // false `kind` is empty and the rest describe the HTTP answer.
  bool transport = false;
  std::string kind;  // the client's short text of a transport failure
  long status = 0;
  std::optional<std::string> retry_after;
  std::string message;  // the reply's own message; empty: none
};

// Two shapes are read: {"error": {"message": "x"}} and {"error": "x"} both give x. A body that
// does not parse or has neither shape gives an empty string.
std::string reply_message(std::string_view body) {
  auto value = pj::parse(body);
  if (!value) return {};
  const pj::Value* error = value->find("error");
  if (!error) return {};
  if (const pj::Value* message = error->find("message"); message && message->is_string())
    return std::string(message->as_string());
  if (error->is_string()) return std::string(error->as_string());
  return {};
}

bool retried_status(long status) { return status == 429 || status == 529 || status >= 500; }

// The order of the tests matters. A 4xx message from the server is shown as it stands, so a 404
// gets the fixed text only without one, while 429 and 529 keep their fixed texts even when a
// message came along.
std::string final_text(const Failure& f) {
  if (f.transport) return "Could not reach the Vorelle server (" + f.kind + "). Check your connection.";
  const std::string code = std::to_string(f.status);
  if (f.status >= 400 && f.status <= 499 && f.status != 429 && !f.message.empty()) return f.message;
  if (f.status == 404) return "The agent is not available on the Vorelle server yet.";
  if (f.status == 429) return "Too many requests right now. Wait a moment and try again.";
  if (f.status == 529) return "Claude is overloaded right now. Try again in a moment.";
  if (!f.message.empty()) return "Claude returned an error (" + code + "): " + f.message;
  return "Claude returned an error (" + code + ").";
}

// Without a usable header the pause is 2 s after the first attempt and 4 s after later ones. A
// header value replaces that, but is cut to kLongestWait.
std::chrono::seconds wait_after(int attempt, const Failure& f) {
  const std::uint64_t fallback = attempt == 1 ? 2 : 4;
  std::uint64_t seconds = fallback;
  if (!f.transport && f.retry_after) seconds = retry_after_seconds(*f.retry_after).value_or(fallback);
  return std::chrono::seconds(std::min<std::uint64_t>(seconds, std::uint64_t(kLongestWait.count())));
}

}  // namespace

pj::Value with_model(pj::Value request, std::string_view model) {
  if (request.is_object()) request.as_object().insert("model", pj::Value(model));
  return request;
}

// Takes whole seconds only: "7" and "+7" give 7, while "", "+", "1.5" and the date form of the
// header give nullopt.
std::optional<std::uint64_t> retry_after_seconds(std::string_view header) {
  if (header.starts_with('+')) header.remove_prefix(1);
  if (header.empty() || !std::all_of(header.begin(), header.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t seconds = 0;
  const auto [end, ec] = std::from_chars(header.data(), header.data() + header.size(), seconds);
  // Digits too many for 64 bits end here as out of range, so the caller falls back to its own
  // pause.
  if (ec != std::errc() || end != header.data() + header.size()) return std::nullopt;
  return seconds;
}

vl::Result<pj::Value, std::string> send(const AgentEndpoint& endpoint, std::string_view model, pj::Value request,
                                        const Transport& transport) {
  request = with_model(std::move(request), model);
  pj::Object body;
  body.insert("device", pj::Value(endpoint.device));
  body.insert("request", vl_agent::json::value_to_value(request));

  vl_http::Request post;
  post.method = "POST";
  post.url = endpoint.url;
  post.headers = {{"apikey", endpoint.key},
                  {"Authorization", "Bearer " + endpoint.key},
                  {"Content-Type", "application/json"}};
  post.body = pj::print_compact(pj::Value(std::move(body)));
  post.max_body = kMaxReplyBytes;
  vl_http::Options options;
  options.limits.total_seconds = transport.attempt_seconds;

  Failure failure;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    auto answer = vl_http::send(post, options);
    if (answer && answer->status < 400) {
      auto reply = pj::parse(answer->body);
      // A successful status with an unreadable body is reported at once, without another attempt.
      if (!reply) return vl::Err("Claude sent a reply that could not be read: " + reply.error().text());
      return std::move(*reply);
    }
    if (!answer) {
      failure = Failure{true, answer.error().short_text, 0, std::nullopt, {}};
    } else {
      failure = Failure{false, {}, answer->status, answer->header("retry-after"), reply_message(answer->body)};
      // A 400 or 401, say, would fail the same way again, so it leaves the loop without a pause.
      if (!retried_status(answer->status)) break;
    }
    // No pause after the last attempt, since nothing follows it.
    if (attempt == kAttempts) break;
    const std::chrono::seconds wait = wait_after(attempt, failure);
    if (transport.sleep) transport.sleep(wait);
    else std::this_thread::sleep_for(wait);
  }
  return vl::Err(final_text(failure));
}

}  // namespace vl_agent::client
