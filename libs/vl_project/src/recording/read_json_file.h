#pragma once
// A whole recording-folder file read straight from its text as one T.

#include "vl_project/file_io.h"
#include "vl_json/codec.h"

#include <filesystem>

namespace vl_project::recording {

template <class T>
vl::Result<T, Error> read_json_file(const std::filesystem::path& file) {
  auto bytes = read_file(file);
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto read = json::read_text<T>(*bytes);
  if (!read) return vl::Err(Error::json_in(file, std::move(read).error()));
  return std::move(*read);
}

}  // namespace vl_project::recording
