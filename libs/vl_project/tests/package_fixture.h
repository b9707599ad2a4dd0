#pragma once
// Scratch copies of the fixture packages, so that a test may open, save and break them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace vl_project::testing {

inline std::filesystem::path fresh_folder(std::string_view name) {
  const std::filesystem::path dir = std::filesystem::path(VL_TEST_TMP) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A copy of tests/fixtures/packages/<package> inside a fresh folder named after the test.
inline std::filesystem::path package_copy(std::string_view package, std::string_view test) {
  const std::filesystem::path target = fresh_folder(test) / package;
  std::filesystem::copy(std::filesystem::path(VL_SOURCE_DIR) / "libs/vl_project/tests/fixtures/packages" / package,
                        target, std::filesystem::copy_options::recursive);
  return target;
}

}  // namespace vl_project::testing
