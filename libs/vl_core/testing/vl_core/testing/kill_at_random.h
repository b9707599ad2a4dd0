#pragma once
// Kills a child process with SIGKILL at a chosen moment of its work: for tests that a file the
// child keeps rewriting survives a crash at any point. The delay counts from the child's first
// byte on stdout, so a machine slow to start processes still kills it inside its loop.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vl::testing {

struct KilledChild {
  bool killed = false;  // false: it ended on its own (or never started), which the test reports
  std::string output;   // all it wrote to stdout
};

inline KilledChild kill_after(const std::vector<std::string>& argv, std::chrono::microseconds delay) {
  KilledChild result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return result;
  }
  char buffer[4096];
  ssize_t n = ::read(out[0], buffer, 1);  // blocks until the child is at work
  if (n > 0) {
    result.output.append(buffer, 1);
    std::this_thread::sleep_for(delay);
  }
  ::kill(pid, SIGKILL);
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return result;
}

// The number on the last line of `output` ("1\n2\n3\n" -> 3), or 0 without one: the child
// announces each step before it starts it, in one write.
inline unsigned last_announced(const std::string& output) {
  std::istringstream lines(output);
  unsigned last = 0;
  for (unsigned n; lines >> n;) last = n;
  return last;
}

// Runs `argv` `runs` times, each time killed after a random delay below `max_delay`, and after
// each kill calls `check` with the step the child last announced. The seed is in the trace.
inline void kill_at_random_moments(const std::vector<std::string>& argv, int runs, std::chrono::microseconds max_delay,
                                   const std::function<void(unsigned step)>& check) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> delay_us(0, max_delay.count());
  for (int run = 0; run < runs && !::testing::Test::HasFatalFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const KilledChild child = kill_after(argv, std::chrono::microseconds(delay_us(random)));
    ASSERT_TRUE(child.killed) << "the child ended on its own: " << child.output;
    const unsigned step = last_announced(child.output);
    ASSERT_GE(step, 1u);
    check(step);
  }
}

}  // namespace vl::testing
