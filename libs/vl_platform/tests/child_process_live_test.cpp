// The parts of child processes that long-running capture programs use: a live sink for the
// error stream, the working folder and the wait that does not block.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "vl_platform/child_process.h"

namespace vl_platform {
namespace {

TEST(ChildProcessLive, StderrSinkSeesOutputWhileTheChildRunsAndIsReleasedAtTheEnd) {
  struct Seen {
    std::mutex mutex;
    std::string text;
  };
  auto seen = std::make_shared<Seen>();
  Command cmd{"/bin/sh", {"-c", "echo early >&2; read line; echo \"late $line\" >&2"}};
  cmd.stdin_mode = Stream::Pipe;
  cmd.stderr_mode = Stream::Pipe;
  cmd.stderr_sink = [seen](std::string_view chunk) {
    std::lock_guard lock(seen->mutex);
    seen->text.append(chunk);
  };
  auto child = ChildProcess::spawn(cmd);
  ASSERT_TRUE(child);
  cmd.stderr_sink = nullptr;
  // The first line arrives while the child still waits for its input.
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard lock(seen->mutex);
      if (seen->text == "early\n") break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(*child->try_wait(), std::nullopt);
  ASSERT_TRUE(child->write_stdin(std::as_bytes(std::span("go\n", 3))));
  child->close_stdin();
  EXPECT_EQ(*child->wait(), 0u);
  EXPECT_EQ(child->take_stderr(), "");  // the sink had it all; joins the drain
  EXPECT_EQ(seen->text, "early\nlate go\n");
  EXPECT_EQ(seen.use_count(), 1);  // the drain let go of its sink
}

TEST(ChildProcessLive, TryWaitReportsTheExitCodeOnceEnded) {
  auto child = ChildProcess::spawn(Command{"/bin/sh", {"-c", "exit 7"}});
  ASSERT_TRUE(child);
  std::optional<std::uint32_t> code;
  for (int i = 0; i < 500 && !code; ++i) {
    code = *child->try_wait();
    if (!code) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(*child->try_wait(), 7u);
  EXPECT_EQ(*child->wait(), 7u);
}

TEST(ChildProcessLive, RunsInTheGivenWorkingFolder) {
  Command cmd{"/bin/pwd", {}};
  cmd.working_dir = "/tmp";
  auto done = run_to_completion(cmd);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->stdout_bytes, std::filesystem::canonical("/tmp").string() + "\n");
}

}  // namespace
}  // namespace vl_platform
