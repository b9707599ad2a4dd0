#pragma once
// An empty folder of the test's own below the scratch folder, and whole files written in it.

#include "vl_json/text_reader.h"
#include "vl_recording/file_read.h"

#include <filesystem>
#include <fstream>
#include <string>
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

// The file's bytes, or "<missing>" when it cannot be read.
inline std::string file_text(const std::filesystem::path& file) { return read_file(file).value_or("<missing>"); }

// A JSON text the test wrote itself.
inline vl_json::Value json_value(std::string_view text) { return *vl_json::parse(text); }

}  // namespace vl_recording
