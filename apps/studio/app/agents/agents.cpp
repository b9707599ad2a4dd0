#include "app/agents/agents.h"

#include "app/base/settings.h"
#include "vl_core/env.h"
#include "vl_core/percent_encoding.h"
#include "vl_core/unicode.h"
#include "vl_platform/child_process.h"
#include "vl_services/backend_settings.h"
#include "vl_services/device_id.h"

#include <signal.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vorelle::agents {

vl::Result<vl_agent::AgentEndpoint, std::string> agent_endpoint(const std::optional<std::string>& device_id) {
  if (!device_id) return vl::Err(std::string(kNoDeviceId));
  return vl_agent::AgentEndpoint{vl_backend::base_url() + "/functions/v1/agent", vl_backend::public_key(),
                                 *device_id};
}

vl::Result<vl_agent::AgentEndpoint, std::string> agent_endpoint() { return agent_endpoint(vl_backend::device_id()); }

vl::Result<vl_agent::AgentEndpoint, std::string> endpoint_from(const EndpointSource& source) {
  return source ? source() : agent_endpoint();
}

}  // namespace vorelle::agents

namespace vorelle::agents {
namespace fs = std::filesystem;

namespace {

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);  // links followed
}

// What the login shell prints for "command -v claude", or nothing when it does not answer in
// time (it is then killed; a login shell can hang on a prompt or a slow profile).
std::optional<std::string> ask_shell(const std::string& shell, std::chrono::milliseconds limit) {
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    pid_t pid = -1;
    std::optional<std::string> out;
  };
  auto s = std::make_shared<Shared>();
  std::thread([s, shell] {
    vl_platform::Command cmd{shell, {"-lic", "command -v claude"}};
    cmd.stdout_mode = vl_platform::Stream::Pipe;
    auto child = vl_platform::ChildProcess::spawn(cmd);
    if (child) {
      {
        std::lock_guard lock(s->m);
        s->pid = child->pid();
      }
      auto text = child->read_stdout_to_end();
      (void)child->wait();
      std::lock_guard lock(s->m);
      if (text) s->out = std::move(*text);
    }
    std::lock_guard lock(s->m);
    s->done = true;
    s->cv.notify_all();
  }).detach();
  std::unique_lock lock(s->m);
  if (!s->cv.wait_for(lock, limit, [&] { return s->done; })) {
    if (s->pid > 0) ::kill(s->pid, SIGKILL);
    // The reader ends once the pipe closes; a child of the shell that keeps it open leaves the
    // reader behind, but not the caller.
    s->cv.wait_for(lock, std::chrono::seconds(1), [&] { return s->done; });
    return std::nullopt;
  }
  return s->out;
}

}  // namespace

std::optional<fs::path> find_claude_cli(std::chrono::milliseconds limit) {
  const fs::path home = vl::env::value("HOME").value_or("");
  const fs::path candidates[] = {home / ".local/bin/claude", home / ".claude/local/claude", "/opt/homebrew/bin/claude",
                                 "/usr/local/bin/claude",    home / ".npm-global/bin/claude", home / ".bun/bin/claude"};
  for (const fs::path& c : candidates)
    if (is_file(c)) return c;
  const std::string shell = vl::env::utf8("SHELL").value_or("/bin/zsh");
  auto out = ask_shell(shell, limit);
  if (!out) return std::nullopt;
  std::string text = vl::unicode::to_valid_utf8(*out);
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const fs::path answer(std::string(vl::unicode::trim(line)));
  if (answer.is_absolute() && is_file(answer)) return answer;
  return std::nullopt;
}

std::string percent_encode(std::string_view text) { return vl::percent_encode(text, "-._~"); }

}  // namespace vorelle::agents
