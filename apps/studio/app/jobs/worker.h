#pragma once
// Starting the shell's worker threads: named (for debuggers and process listings), detached,
// and stopping the program with `failure` when no thread can be made.

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace vorelle::jobs {

template <class F, class... Args>
void spawn_worker(const char* name, const char* failure, F&& f, Args&&... args) {
  try {
    std::thread t(std::forward<F>(f), std::forward<Args>(args)...);
    pthread_setname_np(t.native_handle(), name);
    t.detach();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "%s\n", failure);
    std::abort();
  }
}

}  // namespace vorelle::jobs
