/*
 * Gives the running test an empty folder named after its suite and name, and reads files back
 * whole, byte for byte.
 */
#pragma once
// A fresh scratch folder per test under the build tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vl_capture::testing {

inline std::filesystem::path fresh_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::path(VL_TEST_TMP) / info->test_suite_name() / info->name();
  // Whatever an earlier run left is removed, so a second call within one test also empties the
  // folder.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vl_capture::testing
