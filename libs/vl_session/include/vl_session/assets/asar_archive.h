#pragma once
// The asset archive of an installed Roveri Reveze (app.asar): its table of contents is read once,
// entries are listed by folder and copied out into a cache folder on first use, so that the
// rest of the program sees ordinary files. Nothing is ever written into the archive.
//
// The archive: four little-endian 32-bit numbers (unused, header size, unused, JSON length),
// the JSON header text at byte 16, and the stored files from byte 8 + header size on. The
// header maps names to nodes: a folder is an object with "files"; a file has "size" and
// "offset" (a decimal text, from the start of the stored files); "unpacked": true marks a file
// kept outside the archive.

#include "vl_json/value.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_session::assets {

struct AsarEntry {
  std::uint64_t start = 0;   // absolute position in the archive file
  std::uint64_t length = 0;
  friend bool operator==(const AsarEntry&, const AsarEntry&) = default;
};

using AsarTable = std::map<std::string, AsarEntry>;  // archive paths, "/" between names

class AsarArchive {
 public:
  // The installed archive ("/Applications/Roveri Reveze.app/Contents/Resources/app.asar", then
  // the same under HOME), with its cache in the per-user cache folder (vorelle/assets), else in
  // vorelle-assets of the temporary folder; none when there is none or it does not read.
  static std::shared_ptr<AsarArchive> open_installed();
  // The archive at `archive_path`, extracting into `cache_dir`; none when it does not read (too
  // short, a JSON length beyond the file, a header that is not JSON).
  static std::shared_ptr<AsarArchive> open(const std::filesystem::path& archive_path,
                                           const std::filesystem::path& cache_dir);

  // Enters the stored files below `node` into `table`, their paths after `prefix` and their
  // starts counted from `base`. Unreadable sizes give 0, unreadable offsets 0.
  static void collect_files(const vl_json::Value& node, const std::string& prefix, std::uint64_t base,
                            AsarTable& table);

  // The archive paths that begin with `prefix`, with it removed, in ascending byte order.
  std::vector<std::string> list(std::string_view prefix) const;
  // A file in the cache folder holding the entry's bytes. An existing copy of the right length
  // is used as it lies; a path already extracted is answered from memory. None for an unknown
  // path, a path that would leave the cache folder, an entry beyond the archive's end or a
  // failed copy (the next request tries again).
  std::optional<std::filesystem::path> extract(std::string_view archive_path) const;

  const std::filesystem::path& archive_path() const { return archive_path_; }
  const std::filesystem::path& cache_dir() const { return cache_dir_; }
  const AsarTable& entries() const { return entries_; }

  AsarArchive(std::filesystem::path archive_path, std::filesystem::path cache_dir, AsarTable entries)
      : archive_path_(std::move(archive_path)), cache_dir_(std::move(cache_dir)), entries_(std::move(entries)) {}

 private:
  std::filesystem::path archive_path_;
  std::filesystem::path cache_dir_;  // created when the first copy is written
  AsarTable entries_;                // read-only after opening
  mutable std::mutex extracted_mutex_;
  mutable std::map<std::string, std::filesystem::path> extracted_;
};

}  // namespace vl_session::assets
