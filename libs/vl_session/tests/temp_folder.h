#pragma once
// A fresh folder below the test binary's scratch space, named after the running test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

#include "vl_core/testing/test_name.h"

namespace vl_session::testing {

inline std::filesystem::path fresh_folder() {
  const std::filesystem::path dir =
      std::filesystem::path(VL_TEST_TMP) / std::to_string(getpid()) / vl::testing::running_test_name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace vl_session::testing
