/*
 * Runs one child process at a time, with its stdout feeding a pipe that the caller drains until
 * end of file. The child is reaped only after that, so the order of closing, reading and waiting
 * matters.
 */
#pragma once
// Runs a program with an argument vector (no shell) and returns what it printed on stdout.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace vl_tts::testing {

struct ProgramOutput {
  int exit_code = -1;
  std::string out;
};

// `args` needs at least the program name, which is looked up on PATH. Nothing is returned if the
// pipe or the spawn fails.
inline std::optional<ProgramOutput> run_program(const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, `read` never reports end of file.
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    return std::nullopt;
  }
  ProgramOutput result;
  char buf[4096];
  // Reading comes before `waitpid`, because a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) result.out.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace vl_tts::testing
