#pragma once
// What the agent features ask of the shell: where agent requests go, where the Claude Code
// command-line tool is, and percent-encoding for the agent hosts' install links.

#include "vl_agent/agent_client.h"
#include "vl_core/result.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorelle::agents {
inline constexpr std::string_view kNoDeviceId =
    "Vorelle cannot identify this computer, so the agent is not available.";
// The endpoint, or kNoDeviceId when the computer cannot be identified.
vl::Result<vl_agent::AgentEndpoint, std::string> agent_endpoint();
vl::Result<vl_agent::AgentEndpoint, std::string> agent_endpoint(const std::optional<std::string>& device_id);
// Where a job finds the endpoint; empty means agent_endpoint(). Tests stand in for the
// computer's identity.
using EndpointSource = std::function<vl::Result<vl_agent::AgentEndpoint, std::string>()>;
vl::Result<vl_agent::AgentEndpoint, std::string> endpoint_from(const EndpointSource& source);
}  // namespace vorelle::agents

namespace vorelle::agents {
// The tool's path: the usual install places, else what the user's login shell finds. The
// shell is given `limit` to answer; one that hangs is killed. Never on the interface thread.
std::optional<std::filesystem::path> find_claude_cli(std::chrono::milliseconds limit = std::chrono::seconds(10));
// Every byte but ASCII letters, digits and "-", ".", "_", "~" as "%XX" (upper-case hex).
std::string percent_encode(std::string_view text);
}  // namespace vorelle::agents
