#pragma once
// Registering the program's tool server (the companion "vl", started with the argument "mcp")
// with agent hosts: Claude Code through its command-line tool on worker threads, Cursor and VS
// Code through their install links, any other agent through a copied command.

#include "ui/context.h"
#include "vl_core/channel.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace vorelle::screens {

inline constexpr std::string_view kServerName = "vorelle";

struct ClaudeCodeState {
  enum class Kind : std::uint8_t { NotChecked, Busy, Connected, NotRegistered, NotFound, Failed };
  Kind kind = Kind::NotChecked;
  std::string failure;  // Failed only
  friend bool operator==(const ClaudeCodeState&, const ClaudeCodeState&) = default;
};

// POSIX shell quoting: unchanged when every byte is an ASCII letter, a digit or one of
// _ @ % + = : , . / -; otherwise wrapped in single quotes, each single quote written '\''.
std::string shell_quote(std::string_view text);
// "claude mcp add --scope user vorelle -- <quoted path> mcp"
std::string claude_add_command(const std::filesystem::path& server);
// Cursor's MCP install deep link; the config is base64 of {"command":path,"args":["mcp"]},
// percent-encoded.
std::string cursor_install_link(const std::filesystem::path& server);
// "vscode:mcp/install?" + the percent-encoded {"name":"vorelle","command":path,"args":["mcp"]}.
std::string vscode_install_link(const std::filesystem::path& server);

// Worker bodies: each sends exactly one of Connected, NotRegistered, NotFound or Failed.
void detect_claude_code(vl::Sender<ClaudeCodeState> out);
void register_claude_code(vl::Sender<ClaudeCodeState> out, std::filesystem::path server);

// The section's state kept by the start screen between frames.
struct AgentHostsState {
  std::optional<vl::Receiver<ClaudeCodeState>>& claude_code_rx;
  ClaudeCodeState& claude_code_state;
  std::optional<std::string>& hint;
  std::chrono::steady_clock::time_point& hint_shown_at;
  std::chrono::steady_clock::time_point now;
};

// The rows of the settings popover's "AI agents" section for one frame.
void agent_hosts_section(ui::Context& ctx, const std::filesystem::path& server, AgentHostsState s);

// The tool server "vl" beside `program` (links resolved), when that file exists.
std::optional<std::filesystem::path> tool_server_beside(const std::filesystem::path& program);
// The tool server beside the running program.
std::optional<std::filesystem::path> current_exe_path();

}  // namespace vorelle::screens
