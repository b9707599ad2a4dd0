/*
 * Reads JSON-RPC messages line by line and writes one compact JSON line for each answer. The loop
 * sorts out blank lines, unparsable text, malformed requests and notifications, so the dispatcher
 * sees only requests that have both a method and an id. A handler returns either a value, sent as
 * "result", or a code and message, sent as "error". One server object lives for the whole loop, so
 * its project session carries over from one tool call to the next.
 */
#include "mcp_server.h"

#include "vl_core/log.h"
#include "vl_core/version.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <algorithm>
#include <string>

namespace vl_companion {
namespace {

// JSON-RPC 2.0's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;

struct RpcError {
  int code;
  std::string message;
};
using Reply = vl::Result<vl_json::Value, RpcError>;

vl_json::Value error_message(const vl_json::Value& id, const RpcError& error) {
  return vl_json::Object{{"jsonrpc", "2.0"},
                         {"id", id},
                         {"error", vl_json::Object{{"code", error.code}, {"message", error.message}}}};
}

// Absent params become a shared empty object, while params of another type give null, which
// answer() turns into kInvalidParams.
const vl_json::Object* params_of(const vl_json::Value& message) {
  static const vl_json::Object kNone;
  const auto* params = message.find("params");
  if (!params) return &kNone;
  return params->is_object() ? &params->as_object() : nullptr;
}

Reply initialize(const vl_json::Object& params) {
  // The newest version stands unless the client asks for a listed one: "2024-11-05" is echoed
  // back, an unlisted or non-string version gets "2025-06-18".
  std::string_view version = kProtocolVersions[0];
  if (const auto* asked = params.get("protocolVersion"); asked && asked->is_string()) {
    const auto* known = std::find(std::begin(kProtocolVersions), std::end(kProtocolVersions), asked->as_string());
    if (known != std::end(kProtocolVersions)) version = *known;
  }
  return vl_json::Value(vl_json::Object{
      {"protocolVersion", version},
      {"capabilities", vl_json::Object{{"tools", vl_json::Object{}}}},
      {"serverInfo", vl_json::Object{{"name", "vorelle"}, {"version", vl::kVersion}}}});
}

class Server {
 public:
  explicit Server(const DefaultProject& default_project) : default_project_(default_project) {}

  Reply answer(std::string_view method, const vl_json::Object* params) {
    // Tested before the method name, so an unknown method with bad params is reported as
    // kInvalidParams, not kMethodNotFound.
    if (!params) return vl::Err(RpcError{kInvalidParams, "params must be an object"});
    if (method == "initialize") return initialize(*params);
    if (method == "ping") return vl_json::Value(vl_json::Object{});
    if (method == "tools/list") return vl_json::Value(vl_json::Object{{"tools", mcp_tool_list()}});
    if (method == "tools/call") return call(*params);
    return vl::Err(RpcError{kMethodNotFound, "no method named " + std::string(method)});
  }

 private:
  Reply call(const vl_json::Object& params) {
    const auto* name = params.get("name");
    if (!name || !name->is_string()) return vl::Err(RpcError{kInvalidParams, "tools/call needs a tool \"name\""});
    static const vl_json::Object kNoArguments;
    const vl_json::Object* arguments = &kNoArguments;
    // An explicit null counts as no arguments.
    if (const auto* given = params.get("arguments"); given && !given->is_null()) {
      if (!given->is_object()) return vl::Err(RpcError{kInvalidParams, "\"arguments\" must be an object"});
      arguments = &given->as_object();
    }
    auto result = call_mcp_tool(session_, default_project_, name->as_string(), *arguments);
    // Only an unknown tool name is a protocol error; a tool that fails comes back as an ordinary
    // result with "isError" set.
    if (!result) return vl::Err(RpcError{kInvalidParams, "no tool named " + std::string(name->as_string())});
    return std::move(*result);
  }

  // Held by reference: the function passed to serve_mcp must outlive the server.
  const DefaultProject& default_project_;
  ProjectSession session_;
};

}  // namespace

void serve_mcp(std::istream& in, std::ostream& out, const DefaultProject& default_project) {
  Server server(default_project);
  // Flushed after every message, because the client may wait for this reply before it sends more.
  const auto send = [&](const vl_json::Value& message) { out << vl_json::print_compact(message) << '\n' << std::flush; };
  std::string line;
  while (std::getline(in, line)) {
    // getline strips only the newline, so a blank line ending in CRLF still holds "\r".
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto message = vl_json::parse(line);
    if (!message) {
      // The id could not be read from unparsable text, so the error carries a null one.
      send(error_message(nullptr, {kParseError, "not JSON: " + message.error().text()}));
      continue;
    }
    const auto* method = message->find("method");
    const auto* id = message->find("id");
    if (!message->is_object() || !method || !method->is_string()) {
      // A response from the client, which we never ask for, needs no answer.
      if (message->is_object() && (message->find("result") || message->find("error"))) continue;
      send(error_message(id ? *id : vl_json::Value(), {kInvalidRequest, "not a JSON-RPC request"}));
      continue;
    }
    // This comes before the dispatch, so a tools/call without an id is not run at all.
    if (!id) continue;  // a notification (notifications/initialized and the like): no reply
    vl::log::debug("vl::mcp", std::string(method->as_string()));
    auto reply = server.answer(method->as_string(), params_of(*message));
    if (reply)
      send(vl_json::Object{{"jsonrpc", "2.0"}, {"id", *id}, {"result", std::move(*reply)}});
    else
      send(error_message(*id, reply.error()));
  }
}

}  // namespace vl_companion
