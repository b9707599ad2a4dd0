#pragma once
// An empty folder of the test's own below the scratch folder, and whole files written in it.

#include <filesystem>
#include <fstream>
#include <string_view>

namespace vl_recording {

inline std::filesystem::path fresh_folder(std::string_view name) {
  const std::filesystem::path dir = std::filesystem::path(VL_TEST_TMP) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Replaces the file's content with `bytes`; false when it cannot be written.
inline bool write_test_file(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace vl_recording
