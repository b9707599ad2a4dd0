/*
 * Connects the program's MCP server to coding agents and draws the settings rows for it. Claude
 * Code is handled by worker bodies that run its command-line tool and send back one
 * ClaudeCodeState, which agent_hosts_section picks up in a later frame without blocking. Cursor
 * and VS Code get an install link carrying the server's path as JSON, and other agents a shell
 * command on the clipboard. The receiver and the state belong to the caller and carry the progress
 * from frame to frame.
 */
#include "app/screens/agent_hosts.h"

#include "app/agents/agents.h"
#include "app/agents/companion_tool.h"
#include "app/base/widgets.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/job.h"
#include "app/jobs/worker.h"
#include "ui/clipboard.h"
#include "vl_core/base64.h"
#include "vl_core/unicode.h"
#include "vl_json/print.h"
#include "vl_json/value.h"
#include "vl_platform/child_process.h"
#include "vl_platform/executable_search.h"
#include "widgets/area.h"
#include "widgets/check_rows.h"
#include "widgets/system_open.h"

#include <algorithm>
#include <string_view>

namespace vorelle::screens {
namespace fs = std::filesystem;
using Kind = ClaudeCodeState::Kind;

namespace {

constexpr std::string_view kIntro =
    "Your agent can record the screen and edit projects with Vorelle's tools (an MCP server on this computer; "
    "Vorelle spends no AI tokens of its own)";

vl_json::Value mcp_args() { return vl_json::Array{vl_json::Value("mcp")}; }

// The same words as in claude_add_command, but as separate arguments, so the path goes in without
// shell quotes. The "--" ends the options of claude itself, and what follows is the server's
// command line.
std::vector<std::string> add_args(const fs::path& server) {
  return {"mcp", "add", "--scope", "user", std::string(kServerName), "--", server.string(), "mcp"};
}

void start_job(AgentHostsState& s, auto body, auto... args) {
  auto [tx, rx] = jobs::job_channel<ClaudeCodeState>();
  // Dropping the old receiver first means that a late result of an earlier job cannot overwrite
  // the new state. Busy is set before the worker starts, so the next frame does not start a second
  // check.
  s.claude_code_rx.reset();
  s.claude_code_rx.emplace(std::move(rx));
  s.claude_code_state = {Kind::Busy, {}};
  jobs::spawn_worker("vl-claude-code", "failed to spawn thread", body, std::move(tx), args...);
}

// The bytes a POSIX shell reads as part of a plain word, whatever surrounds them: anything else
// (white space, quotes, ; & | * ( ) ~ and every non-ASCII byte) could split, expand or run.
bool plain_word_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

}  // namespace

std::string shell_quote(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), plain_word_byte)) return std::string(text);
  // Inside single quotes a POSIX shell treats every byte but the quote literally. A quote
  // therefore closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string claude_add_command(const fs::path& server) {
  return "claude mcp add --scope user " + std::string(kServerName) + " -- " + shell_quote(server.string()) + " mcp";
}

std::string cursor_install_link(const fs::path& server) {
  vl_json::Object config;
  config.insert("command", server.string());
  config.insert("args", mcp_args());
  // Base64 can contain +, / and =, which have meanings of their own in a query string, so the
  // encoded text is percent-encoded once more.
  const std::string encoded = agents::percent_encode(vl::base64_encode(vl_json::print_compact(vl_json::Value(std::move(config)))));
  return "cursor://anysphere.cursor-deeplink/mcp/install?name=" + std::string(kServerName) + "&config=" + encoded;
}

std::string vscode_install_link(const fs::path& server) {
  vl_json::Object config;
  config.insert("name", std::string(kServerName));
  config.insert("command", server.string());
  config.insert("args", mcp_args());
  return "vscode:mcp/install?" + agents::percent_encode(vl_json::print_compact(vl_json::Value(std::move(config))));
}

void detect_claude_code(vl::Sender<ClaudeCodeState> out) {
  const auto cli = agents::find_claude_cli();
  if (!cli) {
    out.send({Kind::NotFound, {}});
    return;
  }
  auto done = vl_platform::run_to_completion({cli->string(), {"mcp", "get", std::string(kServerName)}});
  // A tool that could not be run counts as NotRegistered, like a non-zero exit code, so the user
  // is still offered the row that adds the server.
  out.send({done && done->exit_code == 0 ? Kind::Connected : Kind::NotRegistered, {}});
}

void register_claude_code(vl::Sender<ClaudeCodeState> out, fs::path server) {
  const auto cli = agents::find_claude_cli();
  if (!cli) {
    out.send({Kind::NotFound, {}});
    return;
  }
  auto done = vl_platform::run_to_completion({cli->string(), add_args(server)});
  if (!done) {
    out.send({Kind::Failed, done.error().message()});
    return;
  }
  // Both streams are joined because the message may be on either; stdout comes first, so its lines
  // are also preferred for the failure text.
  const std::string text = vl::unicode::to_valid_utf8(done->stdout_bytes) + vl::unicode::to_valid_utf8(done->stderr_bytes);
  // Adding a server that is already registered exits with an error, yet the wanted result is
  // there, so that message counts as success.
  if (done->exit_code == 0 || text.find("already exists") != std::string::npos) {
    out.send({Kind::Connected, {}});
    return;
  }
  std::string failure = "claude mcp add failed";
  // Finds the first line that is not blank: for "\n  Error: x\n" the first pass sees an empty line
  // and the second keeps "Error: x". A last line without a newline ends at text.size(), which puts
  // start past the end and stops the loop.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = vl::unicode::trim(std::string_view(text).substr(start, end - start));
    if (!line.empty()) {
      failure = std::string(line);
      break;
    }
    start = end + 1;
  }
  out.send({Kind::Failed, failure});
}

// s is passed by value, but its members other than now are references, so what is written here
// lands in the caller's state and lasts beyond the frame.
void agent_hosts_section(ui::Context& ctx, const fs::path& server, AgentHostsState s) {
  // The check starts the first time the section is drawn. Every later state differs from
  // NotChecked, so it is not repeated in each frame.
  if (s.claude_code_state.kind == Kind::NotChecked) start_job(s, &detect_claude_code);
  if (s.claude_code_rx) {
    (void)jobs::poll(s.claude_code_rx, [&](ClaudeCodeState& got) {
      s.claude_code_state = std::move(got);
      return true;
    });
  }
  const std::string intro(kIntro);
  const std::string add_hover = intro + ". Runs claude mcp add for all your projects";
  switch (s.claude_code_state.kind) {
    case Kind::NotChecked:
    case Kind::Busy: base::status_note("Looking for Claude Code\u2026"); break;
    case Kind::Connected:
      widgets::hover_text(widgets::check_row(ctx, true, "Connected to Claude Code"),
                          intro + ". Ask Claude Code to record or edit a video; restart sessions that were already open.");
      break;
    case Kind::NotRegistered:
    // A failed registration keeps the same clickable row, so the user can try again; the reason
    // appears in the hover text.
    case Kind::Failed: {
      const bool failed = s.claude_code_state.kind == Kind::Failed;
      const ui::Response r = widgets::check_row(ctx, false, "Add to Claude Code");
      widgets::hover_text(r, failed ? add_hover + " (last try: " + s.claude_code_state.failure + ")" : add_hover);
      // The row for this frame is already drawn, so the Busy note shows from the next frame on.
      if (r.clicked) start_job(s, &register_claude_code, server);
      break;
    }
    case Kind::NotFound: base::status_note("Claude Code not found: copy the command below"); break;
  }
  const ui::Response cursor = widgets::check_row(ctx, false, "Add to Cursor");
  widgets::hover_text(cursor, intro + ". Opens Cursor to confirm");
  if (cursor.clicked) widgets::open_install_link(cursor_install_link(server));
  const ui::Response vscode = widgets::check_row(ctx, false, "Add to VS Code");
  widgets::hover_text(vscode, intro + ". Opens VS Code to confirm");
  if (vscode.clicked) widgets::open_install_link(vscode_install_link(server));
  const ui::Response copy = widgets::check_row(ctx, false, "Copy MCP command");
  widgets::hover_text(copy, "For Codex, Gemini CLI and other agents: the server is this command, run over stdio");
  if (copy.clicked) {
    ui::set_clipboard_text(claude_add_command(server));
    s.hint = "Copied the Claude Code command; other agents run the same program with the argument mcp";
    // The time is stored with the hint so that the owner of the state can tell how long it has
    // been shown.
    s.hint_shown_at = s.now;
  }
}

std::optional<fs::path> tool_server_beside(const fs::path& program) { return agents::companion_tool_beside(program); }

std::optional<fs::path> current_exe_path() { return agents::companion_tool_path(); }

}  // namespace vorelle::screens
