/*
 * Reads and writes whole files, turning failures into the project's Error, and tests whether a
 * path has an entry.
 */
#include "vl_project/file_io.h"

#include "vl_core/replace_file.h"
#include "vl_recording/file_read.h"

namespace vl_project {
vl::Result<std::string, Error> read_file(const std::filesystem::path& path) {
  auto bytes = vl_recording::read_file(path);
  if (!bytes) return vl::Err(Error::from(std::move(bytes).error()));
  return std::move(*bytes);
}

vl::Result<void, Error> write_file(const std::filesystem::path& path, std::string_view bytes) {
  if (auto ec = vl::write_whole_file(path, bytes)) return vl::Err(Error::io_at(path, ec));
  return {};
}

bool entry_exists(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link still counts as an entry. A failed
  // status query gives false.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace vl_project
