#pragma once
// Whole-file reads of a recording folder's files, with the file error.

#include "vl_core/result.h"
#include "vl_json/codec.h"
#include "vl_recording/file_error.h"

#include <filesystem>
#include <string>

namespace vl_recording {

// The file's bytes; an Io error carries the path.
vl::Result<std::string, FileError> read_file(const std::filesystem::path& path);

// The whole file read straight from its text as one T; Io or Json errors carry the path.
template <class T>
vl::Result<T, FileError> read_json_file(const std::filesystem::path& file) {
  auto bytes = read_file(file);
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto read = vl_json::read_text<T>(*bytes);
  if (!read) return vl::Err(FileError::json_in(file, std::move(read).error()));
  return std::move(*read);
}

}  // namespace vl_recording
