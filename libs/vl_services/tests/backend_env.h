#pragma once
// Points the backend settings at a loopback test server for one test.

#include <cstdlib>
#include <string>

namespace vl_services::testing {

inline constexpr const char* kTestKey = "pk-test-123";

struct BackendAt {
  BackendAt(const std::string& base, const std::string& web = "https://web.example") {
    ::setenv("VL_BACKEND_URL", base.c_str(), 1);
    ::setenv("VL_BACKEND_PUBLIC_KEY", kTestKey, 1);
    ::setenv("VL_WEB_URL", web.c_str(), 1);
  }
  ~BackendAt() {
    ::unsetenv("VL_BACKEND_URL");
    ::unsetenv("VL_BACKEND_PUBLIC_KEY");
    ::unsetenv("VL_WEB_URL");
  }
};

}  // namespace vl_services::testing
