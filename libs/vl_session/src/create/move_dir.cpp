/*
 * Moves a folder by renaming it, or, when the rename fails, by copying its entries into the
 * destination and then removing the source. An existing destination is merged into, with files of
 * the same name overwritten.
 */
#include "vl_session/create/move_dir.h"

namespace vl_session::create {

namespace fs = std::filesystem;

vl::Result<void, std::error_code> move_dir(const fs::path& source, const fs::path& destination) {
  std::error_code ec;
  fs::rename(source, destination, ec);
  if (!ec) return {};

  fs::create_directories(destination, ec);
  if (ec) return vl::Err(ec);
  fs::directory_iterator it(source, ec);
  if (ec) return vl::Err(ec);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return vl::Err(ec);
    const fs::path& entry = it->path();
    const fs::path target = destination / entry.filename();
    std::error_code status_ec;
    // symlink_status describes the link itself, status its target; both are needed to tell a
    // linked folder from a real one.
    const bool is_link = fs::is_symlink(fs::symlink_status(entry, status_ec));
    const bool is_folder = fs::is_directory(fs::status(entry, status_ec)) && !status_ec;
    if (is_folder && !is_link) {
      if (auto moved = move_dir(entry, target); !moved) return moved;
    } else if (is_folder) {
      // A link to a folder cannot be copied as a file: the same link is made at the target.
      const fs::path link = fs::read_symlink(entry, ec);
      if (ec) return vl::Err(ec);
      // A link cannot be created over an existing entry.
      fs::remove(target, ec);
      fs::create_directory_symlink(link, target, ec);
      if (ec) return vl::Err(ec);
    } else {
      fs::copy_file(entry, target, fs::copy_options::overwrite_existing, ec);
      if (ec) return vl::Err(ec);
    }
  }
  // A failed increment can end the loop with ec set; returning here keeps uncopied entries from
  // being removed.
  if (ec) return vl::Err(ec);
  fs::remove_all(source, ec);
  if (ec) return vl::Err(ec);
  return {};
}

}  // namespace vl_session::create
