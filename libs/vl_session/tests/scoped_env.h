#pragma once
// Sets (or unsets) an environment variable for the life of the object, then restores it.
// Both wait for the preview pictures still being written first: a writer starting its GPU
// context reads the environment on its own thread, and setenv beside getenv can crash.

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "vl_session/preview_picture.h"

namespace vl_session::testing {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    (void)vl_session::preview::wait_for_pending_writes(std::chrono::seconds(60));
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    (void)vl_session::preview::wait_for_pending_writes(std::chrono::seconds(60));
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace vl_session::testing
