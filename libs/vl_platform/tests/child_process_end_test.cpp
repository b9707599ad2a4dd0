// Children end with the process that started them, however it ends, and not with the thread
// that happened to start them, nor with what a terminal sends to that process's group.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "vl_platform/child_process.h"

namespace vl_platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kHelperSwitch = "VL_CHILD_END_HELPER";

// When this test program is started as the helper: starts one `sleep` for each WhenWeEnd,
// prints their ids on one line, and waits to be killed.
struct HelperMode {
  HelperMode() {
    if (!std::getenv(kHelperSwitch)) return;
    std::string ids;
    for (WhenWeEnd w : {WhenWeEnd::Kill, WhenWeEnd::Terminate, WhenWeEnd::KeepRunning}) {
      Command sleep{"sleep", {"60"}};
      sleep.when_we_end = w;
      auto child = ChildProcess::spawn(sleep);
      if (!child) std::_Exit(2);
      ids += std::to_string(child->pid()) + " ";
      (void)new ChildProcess(std::move(*child));  // never released: only our death ends it
    }
    ids += "\n";
    (void)!::write(1, ids.data(), ids.size());
    for (;;) ::pause();
  }
} helper_mode;

bool task_listed(pid_t tid) { return fs::exists("/proc/self/task/" + std::to_string(tid)); }

// Waits for `pid`, a child of ours, to end; its wait status, or nothing while it still runs.
std::optional<int> reaped_within(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return status;
    if (got < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

TEST(ChildProcessEnd, AChildOfAThreadThatEndedKeepsRunning) {
  std::optional<ChildProcess> child;
  pid_t starter = 0;
  std::thread([&] {
    starter = static_cast<pid_t>(::syscall(SYS_gettid));
    Command cmd{"/bin/sh", {"-c", "read line; echo \"alive $line\""}};
    cmd.stdin_mode = Stream::Pipe;
    cmd.stdout_mode = Stream::Pipe;
    if (auto c = ChildProcess::spawn(cmd)) child.emplace(std::move(*c));
  }).join();
  ASSERT_TRUE(child);
  // The thread is wholly gone once the system no longer lists it: a death signal tied to it
  // has been sent by then.
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (task_listed(starter) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  ASSERT_FALSE(task_listed(starter));
  ASSERT_TRUE(child->write_stdin(std::as_bytes(std::span("go\n", 3))));
  child->close_stdin();
  auto said = child->read_stdout_to_end();
  ASSERT_TRUE(said);
  EXPECT_EQ(*said, "alive go\n");
  EXPECT_EQ(*child->wait(), 0u);
}

TEST(ChildProcessEnd, EachChildRunsInAProcessGroupOfItsOwn) {
  auto first = ChildProcess::spawn({"sleep", {"60"}});
  auto second = ChildProcess::spawn({"sleep", {"60"}});
  ASSERT_TRUE(first && second);
  for (const ChildProcess* c : {&*first, &*second}) {
    EXPECT_EQ(::getpgid(c->pid()), c->pid()) << "a Ctrl+C meant for us would reach the child";
    EXPECT_NE(::getpgid(c->pid()), ::getpgrp());
  }
}

TEST(ChildProcessEnd, ChildrenGetTheirSignalWhenTheirParentIsKilled) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec) << ec.message();
  Command cmd{"env", {std::string(kHelperSwitch) + "=1", self.string()}};
  cmd.stdin_mode = Stream::Pipe;  // the helper's pause must not see a terminal
  cmd.stdout_mode = Stream::Pipe;
  auto helper = ChildProcess::spawn(cmd);
  ASSERT_TRUE(helper);
  std::string line;
  std::byte buf[256];
  while (line.find('\n') == std::string::npos) {
    auto n = helper->read_stdout(buf);
    ASSERT_TRUE(n && *n > 0) << "the helper said only \"" << line << "\"";
    line.append(reinterpret_cast<const char*>(buf), *n);
  }
  pid_t kill_id = 0, terminate_id = 0, keep_id = 0;
  std::istringstream(line) >> kill_id >> terminate_id >> keep_id;
  ASSERT_GT(keep_id, 0) << line;

  // The helper's orphans come to us, so that we can see how each ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct Cleanup {
    pid_t ids[3];
    ~Cleanup() {
      for (pid_t id : ids)
        if (::kill(id, SIGKILL) == 0) (void)reaped_within(id, 10s);
      ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
  } cleanup{{kill_id, terminate_id, keep_id}};
  helper->kill();  // SIGKILL: nothing of the helper runs after it
  (void)helper->wait();

  const struct {
    pid_t pid;
    int signal;
  } ended[] = {{kill_id, SIGKILL}, {terminate_id, SIGTERM}};
  for (const auto& e : ended) {
    SCOPED_TRACE(e.signal);
    const std::optional<int> status = reaped_within(e.pid, 10s);
    ASSERT_TRUE(status) << "the child still runs 10 s after its parent was killed";
    ASSERT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), e.signal);
  }
  // Its siblings have had their signal; the one handed over has none coming.
  int status = 0;
  EXPECT_EQ(::waitpid(keep_id, &status, WNOHANG), 0) << "the child meant to keep running has ended";
}

}  // namespace
}  // namespace vl_platform
