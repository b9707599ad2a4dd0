/*
 * Remembers a variable's old value at each set() and puts the values back in the destructor, even
 * when a failed assertion leaves the test early.
 */
#pragma once
// Sets environment variables for one test and restores them after it.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vl_transcribe::testing {

class EnvGuard {
 public:
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    // Copied at once, because the pointer from getenv may not survive the change below.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  ~EnvGuard() {
    // Newest first: a variable changed from A to B to C was saved as A, then B, so the last
    // restore brings back A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace vl_transcribe::testing
