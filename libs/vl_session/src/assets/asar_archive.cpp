/*
 * Reads an asar archive, a JSON header followed by the packed files' bytes, and hands out single
 * entries as files on disk. Opening parses the header once and flattens its folder tree into a
 * table from full path to byte range. Listing then works on that table alone, while extraction
 * copies an entry's range into a cache folder and remembers where it went. Ranges are taken from
 * the header unchecked and are tested against the archive's size only when an entry is extracted.
 */
#include "vl_session/assets/asar_archive.h"

#include "vl_core/env.h"
#include "vl_core/file_checks.h"
#include "vl_core/known_folders.h"
#include "vl_core/parse_decimal.h"
#include "vl_json/text_reader.h"
#include "vl_recording/folder_path.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>

namespace vl_session::assets {
namespace {

namespace fs = std::filesystem;

// Relative, because it is joined to both the root and the home folder; a leading slash would make
// the join drop the home folder.
constexpr std::string_view kInstalledArchive = "Applications/Roveri Reveze.app/Contents/Resources/app.asar";
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// Built by shifts, so the host's byte order and the pointer's alignment do not matter: bytes 00 04
// 00 00 give 1024.
std::uint32_t le32(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// An unsigned decimal text with one optional leading "+", at most 2^64 - 1.
std::optional<std::uint64_t> parse_offset(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  return vl::parse_decimal_u64(s);
}

fs::path default_cache_dir() {
  if (auto cache = vl::user_cache_dir()) return *cache / "vorelle" / "assets";
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  return (ec ? fs::path("/tmp") : tmp) / "vorelle-assets";
}

// Streams `length` bytes from `start` of the archive into `target`.
bool copy_out(const fs::path& archive, std::uint64_t start, std::uint64_t length, const fs::path& target) {
  std::ifstream in(archive, std::ios::binary);
  if (!in) return false;
  in.seekg(static_cast<std::streamoff>(start));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!in || !out) return false;
  std::array<char, 64 * 1024> buffer;
  while (length > 0) {
    // The last round takes what is left: 150000 bytes go as 65536, 65536 and 18928. A length of 0
    // skips the loop and leaves an empty file.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    if (!in.read(buffer.data(), static_cast<std::streamsize>(n))) return false;
    if (!out.write(buffer.data(), static_cast<std::streamsize>(n))) return false;
    length -= n;
  }
  // Closing flushes the stream's buffer, so a write that fails only then still turns the result
  // false.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::shared_ptr<AsarArchive> AsarArchive::open_installed() {
  const fs::path home = vl::env::value("HOME").value_or("/");
  const fs::path candidates[] = {fs::path("/") / kInstalledArchive, home / kInstalledArchive};
  for (const fs::path& candidate : candidates) {
    // The first candidate that is a file decides: if open rejects it, the result is null and the
    // next is not tried.
    if (vl::is_file(candidate)) return open(candidate, default_cache_dir());
  }
  return nullptr;
}

std::shared_ptr<AsarArchive> AsarArchive::open(const fs::path& archive_path, const fs::path& cache_dir) {
  std::error_code ec;
  const std::uint64_t file_size = fs::file_size(archive_path, ec);
  std::ifstream in(archive_path, std::ios::binary);
  if (ec || !in) return nullptr;
  std::array<unsigned char, 16> head{};
  // A file under 16 bytes fails here, which keeps the subtraction from file_size below from
  // wrapping.
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return nullptr;
  const std::uint32_t header_size = le32(&head[4]);
  const std::uint32_t json_length = le32(&head[12]);
  // The length comes from the file: one beyond its end cannot be read, so nothing is allocated.
  if (json_length > file_size - head.size()) return nullptr;
  std::string text(json_length, '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return nullptr;
  auto header = vl_json::parse(text);
  if (!header) return nullptr;
  AsarTable entries;
  // File offsets count from the end of the header, whose size is itself counted from byte 8: with
  // a header size of 1000, offset "24" starts at byte 1032.
  collect_files(*header, "", 8 + std::uint64_t{header_size}, entries);
  return std::make_shared<AsarArchive>(archive_path, cache_dir, std::move(entries));
}

void AsarArchive::collect_files(const vl_json::Value& node, const std::string& prefix, std::uint64_t base,
                                AsarTable& table) {
  const vl_json::Value* files = node.find("files");
  if (!files || !files->is_object()) return;
  for (const vl_json::Member& m : files->as_object()) {
    const std::string path = prefix.empty() ? m.key : prefix + "/" + m.key;
    const vl_json::Value& child = m.value;
    if (child.is_object() && child.find("files")) {
      collect_files(child, path, base, table);
      continue;
    }
    AsarEntry entry{base, 0};
    if (child.is_object()) {
      const vl_json::Value* unpacked = child.find("unpacked");
      // Unpacked files have no bytes inside the archive, so they get no entry.
      if (unpacked && unpacked->is_bool() && unpacked->as_bool()) continue;
      const vl_json::Value* size = child.find("size");
      if (size && size->is_u64()) entry.length = size->as_u64();
      const vl_json::Value* offset = child.find("offset");
      if (offset && offset->is_string()) {
        // A sum past 64 bits is pinned to the maximum instead of wrapping to a plausible start;
        // extract then refuses it as past the archive's end.
        if (auto n = parse_offset(offset->as_string())) entry.start = *n > kU64Max - base ? kU64Max : base + *n;
      }
    }
    table.insert_or_assign(path, entry);
  }
}

std::vector<std::string> AsarArchive::list(std::string_view prefix) const {
  std::vector<std::string> out;
  // The table is sorted, so names sharing a prefix are adjacent and the first mismatch ends the
  // walk. Prefix "a/" turns "a/b.png" into "b.png".
  for (auto it = entries_.lower_bound(std::string(prefix)); it != entries_.end(); ++it) {
    if (!std::string_view(it->first).starts_with(prefix)) break;
    out.push_back(it->first.substr(prefix.size()));
  }
  return out;
}

std::optional<fs::path> AsarArchive::extract(std::string_view archive_path) const {
  const std::string key(archive_path);
  {
    std::lock_guard lock(extracted_mutex_);
    if (auto it = extracted_.find(key); it != extracted_.end()) return it->second;
  }
  const auto entry = entries_.find(key);
  if (entry == entries_.end()) return std::nullopt;
  // Archive names come from the file: one that would leave the cache folder is not extracted.
  auto inside = vl_recording::path_in_folder(cache_dir_, key);
  if (!inside) return std::nullopt;
  const AsarEntry& e = entry->second;
  const fs::path& target = *inside;

  std::error_code ec;
  // A file from an earlier run is reused when its length matches the entry's; a copy that broke
  // off short does not match and is written again.
  const bool cached = fs::is_regular_file(target, ec) && fs::file_size(target, ec) == e.length && !ec;
  if (!cached) {
    // The entry's place comes from the file: one that reaches past the archive's end cannot be
    // copied and is refused before anything is read or written.
    const std::uint64_t archive_size = fs::file_size(archive_path_, ec);
    // Subtracting after the first test cannot wrap, whereas start plus length could.
    if (ec || e.start > archive_size || e.length > archive_size - e.start) return std::nullopt;
    if (!target.has_parent_path()) return std::nullopt;
    fs::create_directories(target.parent_path(), ec);
    if (ec || !copy_out(archive_path_, e.start, e.length, target)) return std::nullopt;
  }
  std::lock_guard lock(extracted_mutex_);
  extracted_.insert_or_assign(key, target);
  return target;
}

}  // namespace vl_session::assets
