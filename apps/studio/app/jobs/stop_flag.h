#pragma once
// A job's stop request as the flag the libraries' long calls poll: the shell's jobs are
// cancelled through a std::stop_source, and a worker hands its token's flag to the call.

#include <atomic>
#include <stop_token>
#include <utility>

namespace vorelle::jobs {

// Raised once a stop of `token` is requested (at once when it already was). Lives on the
// worker's stack for the length of the call it is handed to.
class StopFlag {
 public:
  explicit StopFlag(std::stop_token token) : raise_(std::move(token), Raise{&flag_}) {}
  StopFlag(const StopFlag&) = delete;
  StopFlag& operator=(const StopFlag&) = delete;

  const std::atomic<bool>& flag() const { return flag_; }

 private:
  struct Raise {
    std::atomic<bool>* flag;
    void operator()() const { flag->store(true); }
  };
  std::atomic<bool> flag_{false};  // before `raise_`, which may set it while it is made
  std::stop_callback<Raise> raise_;
};

}  // namespace vorelle::jobs
