#include "vl_export/output_place.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vl_export {

std::string cannot_write(const std::filesystem::path& file, int error) {
  if (error == ENOSPC) return "The disk is full: " + file.string() + " could not be written";
  return "writing " + file.string() + ": " + std::strerror(error);
}

vl::Result<void, std::string> prepare_output_place(const std::filesystem::path& out) {
  namespace fs = std::filesystem;
  const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  std::error_code ec;
  if (!fs::create_directories(folder, ec) && ec) return vl::Err("creating " + folder.string() + ": " + ec.message());
  if (!fs::is_directory(folder, ec)) return vl::Err(cannot_write(out, ENOTDIR));
  // The finished video replaces a file there, never a folder.
  if (fs::is_directory(out, ec)) return vl::Err(cannot_write(out, EISDIR));
  // The partial file is made in the folder, and the finished one moved within it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return vl::Err(cannot_write(out, errno));
  return {};
}

}  // namespace vl_export
