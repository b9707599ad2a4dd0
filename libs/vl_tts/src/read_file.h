#pragma once
// Whole-file reads for the model folders: the bytes, or the system's text of the I/O error.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "vl_core/result.h"

namespace vl_tts {

inline vl::Result<std::string, std::string> read_whole_file(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return vl::Err(std::string(std::strerror(errno)));
  std::string bytes;
  char buf[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  std::fclose(f);
  if (failed) return vl::Err(std::string(std::strerror(error)));
  return bytes;
}

}  // namespace vl_tts
