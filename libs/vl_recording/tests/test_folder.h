#pragma once
// An empty folder of the test's own below the scratch folder.

#include <filesystem>
#include <string_view>

namespace vl_recording {

inline std::filesystem::path fresh_folder(std::string_view name) {
  const std::filesystem::path dir = std::filesystem::path(VL_TEST_TMP) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace vl_recording
