#pragma once
// The one thread that starts every child process, so that a child can be tied to the life of
// this process rather than to the thread that asked for it.
//
// Linux sends a child's parent-death signal (PR_SET_PDEATHSIG) when the *thread* that forked it
// ends, not the process: a child started straight from a short-lived worker thread would be
// killed as soon as that worker returned. The spawner thread is made on first use, with every
// signal blocked, and lives until the process ends, so the signal comes exactly when the
// process goes, however it goes (a crash or kill -9 included).

#include <sys/types.h>

#include <string>
#include <system_error>
#include <vector>

#include "vl_core/result.h"

namespace vl_platform::detail {

// Everything the child needs between fork and exec, prepared beforehand: from fork to exec
// the child may only make async-signal-safe calls, so nothing there allocates.
struct SpawnPlan {
  std::vector<std::string> candidates;  // the paths to execute, tried in order (PATH resolved)
  std::vector<char*> argv;              // null-terminated
  char** envp = nullptr;
  int std_fds[4] = {-1, -1, -1, -1};    // what becomes the child's 0, 1, 2 and 3; -1: 3 is closed
  const char* working_dir = nullptr;    // null keeps ours
  int death_signal = 0;                 // sent to the child when this process ends; 0: none
};

// `program` as execvp would find it: itself when it holds a slash, else each PATH folder's
// entry of that name ("/bin:/usr/bin" without PATH; an empty PATH entry is the working folder).
std::vector<std::string> exec_candidates(const std::string& program);

// Starts the child on the spawner thread and waits until it has executed its program. The
// error is that of the failed exec (or of the working folder, the death signal or the fork).
vl::Result<pid_t, std::error_code> spawn_child(const SpawnPlan& plan);

}  // namespace vl_platform::detail
