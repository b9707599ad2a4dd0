/*
 * Copies, measures, names and imports package folders on disk. An import checks that the source is
 * a package, measures it for the progress total, copies it into a temporary folder next to its
 * destination and renames that to a free name at the end, so an unfinished copy never stands under
 * a package name. Copying and measuring both walk the tree depth first and share FolderPath to
 * stop at link cycles. Cancellation is polled between entries and between chunks, and the first
 * failure ends the copy.
 */
#include "vl_project/package_copy.h"

#include "vl_core/unicode.h"
#include "vl_project/file_io.h"
#include "vl_project/ids.h"
#include "vl_project/package.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vl_project::package {
namespace fs = std::filesystem;
namespace {

// One read takes at most 4 MiB, which also bounds how much is copied between two looks at the
// cancel request and two steps of the progress.
constexpr std::size_t kChunk = 4 * 1024 * 1024;

// Reads errno, so call it directly after the failed system call, before another call can change
// it.
std::error_code last_error() { return {errno, std::generic_category()}; }

// The folders on the path from the top of a walk down to the current one, by device and inode:
// a folder met again on its own path is a link cycle.
class FolderPath {
 public:
  // Enters `folder`: no error, the failure of reading its identity, or "too many levels of
  // symbolic links" when it is already on the path.
  std::error_code enter(const fs::path& folder) {
    struct stat st {};
    // stat follows links, so a link to a folder has the identity of the folder it points to; with
    // lstat a cycle would go unseen.
    if (::stat(folder.c_str(), &st) != 0) return last_error();
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    for (const auto& seen : ids_)
      if (seen == id) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    ids_.push_back(id);
    return {};
  }
  // Belongs only to an enter that gave no error: a refused one pushed nothing, and popping then
  // would drop the parent's entry.
  void leave() { ids_.pop_back(); }

 private:
  // Holds the open levels only, not each folder visited, so two links side by side to one folder
  // are both followed.
  std::vector<std::pair<dev_t, ino_t>> ids_;
};

// Owns one descriptor and closes it once, hence no copying; a negative value means there is
// nothing to close.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting a failure of the close (a delayed write error).
  bool close() {
    // The descriptor is given up before the call, so the destructor does not close it a second
    // time even when this close fails.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

Error cancelled() { return Error{Error::Cancelled{}}; }

// Opens follow links, so a linked file arrives as its content. A failure or a cancel leaves a
// partial target behind for the caller to deal with.
vl::Result<void, Error> copy_one_file(const fs::path& source, const fs::path& target, CopyProgress& progress) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return vl::Err(Error::io_at(source, last_error()));
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.get() < 0) return vl::Err(Error::io_at(target, last_error()));
  const auto buffer = std::make_unique<char[]>(kChunk);
  for (;;) {
    if (progress.cancel.stop_requested()) return vl::Err(cancelled());
    ssize_t n = 0;
    do {
      n = ::read(in.get(), buffer.get(), kChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return vl::Err(Error::io_at(source, last_error()));
    if (n == 0) break;
    // A write may take fewer bytes than asked: if 1 MiB of a 4 MiB chunk is taken, the next turn
    // starts at offset 1 MiB with 3 MiB left. An interrupted write leaves `done` as it is and
    // tries again.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.get(), buffer.get() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return vl::Err(Error::io_at(target, last_error()));
      done += w;
    }
    progress.copied.fetch_add(static_cast<std::uint64_t>(n));
  }
  // The destructor ignores the result of its close, so a copy may only be called successful after
  // this explicit one.
  if (!out.close()) return vl::Err(Error::io_at(target, last_error()));
  std::error_code ec;  // the source's attributes (permission bits) follow it; a failure is no matter
  const fs::perms perms = fs::status(source, ec).permissions();
  if (!ec) fs::permissions(target, perms, ec);
  return {};
}

// An existing destination is merged into, and files of the same name are overwritten. What was
// copied before a failure stays in place.
vl::Result<void, Error> copy_tree(const fs::path& source, const fs::path& destination, CopyProgress& progress,
                                  FolderPath& path) {
  if (const std::error_code refused = path.enter(source)) return vl::Err(Error::io_at(source, refused));
  // Declared after the check of enter, so it pops only what was pushed, and does so on every
  // return below.
  struct Leave {
    FolderPath& p;
    ~Leave() { p.leave(); }
  } leave{path};

  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return vl::Err(Error::io_at(destination, ec));
  auto it = fs::directory_iterator(source, ec);
  if (ec) return vl::Err(Error::io_at(source, ec));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return vl::Err(Error::io_at(source, ec));
    if (progress.cancel.stop_requested()) return vl::Err(cancelled());
    const fs::path target = destination / it->path().filename();
    // Not looked at on purpose: an entry whose kind cannot be read counts as a file, and the open
    // in copy_one_file then reports the error.
    std::error_code status_ec;
    if (fs::is_directory(it->path(), status_ec)) {
      if (auto ok = copy_tree(it->path(), target, progress, path); !ok) return ok;
    } else if (auto ok = copy_one_file(it->path(), target, progress); !ok) {
      return ok;
    }
  }
  // A failed increment turns the iterator into the end one, so the loop stops without another turn
  // and the error is seen here.
  if (ec) return vl::Err(Error::io_at(source, ec));
  return {};
}

// A best effort for the progress display: folders and files that cannot be read, and folders
// already on the path, count as 0 instead of failing.
std::uint64_t tree_size(const fs::path& folder, FolderPath& path) {
  if (path.enter(folder)) return 0;
  std::uint64_t total = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code entry_ec;
    if (fs::is_directory(it->path(), entry_ec)) {
      total += tree_size(it->path(), path);
    } else {
      const auto size = fs::file_size(it->path(), entry_ec);
      if (!entry_ec) total += size;
    }
  }
  path.leave();
  return total;
}

// NAME.vorelle for the first, NAME N.vorelle for the N-th.
fs::path package_candidate(const fs::path& parent, std::string_view name, std::uint64_t n) {
  std::string file(name);
  if (n > 1) file += " " + std::to_string(n);
  return parent / (file + ".vorelle");
}

std::string package_name_of(const fs::path& source) {
  // A path with a trailing slash has an empty file name: "/a/Take.vorelle/" falls back to its
  // parent path and gives "Take", while "/" has no name at all and gives "Imported".
  const fs::path name = source.filename().empty() ? source.parent_path().filename() : source.filename();
  if (name.empty()) return "Imported";
  return vl::unicode::to_valid_utf8(name.stem().native());
}

}  // namespace

// Only looks and reserves nothing. With "Clip.vorelle" and "Clip 2.vorelle" present, "Clip" gives
// "Clip 3.vorelle".
fs::path unique_package_path(const fs::path& parent, std::string_view name) {
  fs::path candidate = package_candidate(parent, name, 1);
  for (std::uint64_t n = 2; entry_exists(candidate); ++n) candidate = package_candidate(parent, name, n);
  return candidate;
}

vl::Result<fs::path, Error> create_unique_package(const fs::path& parent, std::string_view name) {
  for (std::uint64_t n = 1;; ++n) {
    fs::path candidate = package_candidate(parent, name, n);
    // mkdir is both the test and the claim, so two callers cannot get the same folder. Only EEXIST
    // moves on to the next number; another error, such as a missing parent, would repeat forever.
    if (::mkdir(candidate.c_str(), 0777) == 0) return candidate;
    if (errno != EEXIST) return vl::Err(Error::io_at(candidate, last_error()));
  }
}

vl::Result<fs::path, Error> rename_to_unique_package(const fs::path& source, const fs::path& parent,
                                                     std::string_view name) {
  for (std::uint64_t n = 1;; ++n) {
    fs::path candidate = package_candidate(parent, name, n);
    // RENAME_NOREPLACE refuses a taken name, where a plain rename would replace an empty folder. A
    // move to another file system fails, as there is no fallback to copying.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) return candidate;
    if (errno != EEXIST) return vl::Err(Error::io_at(source, last_error()));
  }
}

vl::Result<fs::path, Error> import_package_folder(const fs::path& source, const fs::path& destination_parent,
                                                  CopyProgress& progress) {
  if (!is_project_package(source)) return vl::Err(Error{Error::NotAPackage{source}});
  std::error_code ec;
  fs::create_directories(destination_parent, ec);
  if (ec) return vl::Err(Error::io_at(destination_parent, ec));
  progress.total = dir_size(source);
  const std::string name = package_name_of(source);
  // Lies in the destination's own parent, so that the final rename stays within one folder and
  // moves no data.
  const fs::path temporary = destination_parent / (".import-" + new_id());

  FolderPath path;
  auto copied = copy_tree(source, temporary, progress, path);
  if (copied) {
    const fs::path final_path = unique_package_path(destination_parent, name);
    fs::rename(temporary, final_path, ec);
    if (!ec) return final_path;
    copied = vl::Err(Error::io_at(final_path, ec));
  }
  fs::remove_all(temporary, ec);  // a failure to clean up is no matter for the error reported
  return vl::Err(std::move(copied).error());
}

// Unlike the import, this sets no `progress.total` and removes nothing after a failure or a
// cancel.
vl::Result<void, Error> copy_dir_recursive(const fs::path& source, const fs::path& destination, CopyProgress& progress) {
  FolderPath path;
  return copy_tree(source, destination, progress, path);
}

std::uint64_t dir_size(const fs::path& folder) {
  FolderPath path;
  return tree_size(folder, path);
}

}  // namespace vl_project::package
