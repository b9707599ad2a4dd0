#pragma once
// "vl mcp": a Model Context Protocol server speaking JSON-RPC 2.0, one message a line, until the
// end of its input.

#include "mcp_tools.h"

#include <istream>
#include <ostream>

namespace vl_companion {

// The protocol versions we speak, newest first: a client asking for another gets the newest.
inline constexpr std::string_view kProtocolVersions[] = {"2025-06-18", "2025-03-26", "2024-11-05"};

// Answers every request read from `in` on `out`; returns when `in` ends.
void serve_mcp(std::istream& in, std::ostream& out, const DefaultProject& default_project);

}  // namespace vl_companion
