#pragma once
// The text of a file of tests/fixtures, without its final line breaks.

#include "vl_project/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vl_project::testing {

inline std::string fixture_text(std::string_view name) {
  auto bytes = read_file(std::filesystem::path(VL_SOURCE_DIR) / "libs/vl_project/tests/fixtures" / name);
  EXPECT_TRUE(bytes) << name;
  std::string text = bytes ? *bytes : std::string();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace vl_project::testing
