#include "vl_recording/cursor/cursor_store.h"

#include "json_layout.h"
#include "vl_core/replace_file.h"
#include "vl_json/print.h"

#include <algorithm>
#include <cstdio>

namespace vl_recording::cursor {

std::uint64_t pixel_hash(std::span<const std::uint8_t> pixels) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : pixels) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string custom_cursor_id(std::uint64_t hash) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return "custom-" + std::string(digits, 16);
}

std::string cursors_json_text(std::span<const CursorInfo> entries) {
  std::string out = "[\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ",\n";
    vl_json::append_compact(out, sort_keys(vl_json::write_record(entries[i]), false));
  }
  out += "\n]";
  return out;
}

vl::Result<void, RecordingError> write_cursors_json(const std::filesystem::path& folder,
                                                    std::span<const CursorInfo> entries) {
  // Replaced whole, through a temporary file, so a reader never sees a half-written list.
  const std::filesystem::path file = folder / "cursors.json";
  if (auto ec = vl::replace_file(file, cursors_json_text(entries))) return vl::Err(RecordingError::io_at(file, ec));
  return {};
}

vl::Result<std::string, RecordingError> CursorStore::save_image(std::string_view id, bool system_cursor,
                                                                const CursorImage& image, std::uint64_t hash) {
  std::lock_guard known_lock(known_mutex_);
  if (auto it = known_.find(hash); it != known_.end()) return it->second;
  {
    std::lock_guard entries_lock(entries_mutex_);
    if (std::any_of(entries_.begin(), entries_.end(), [&](const CursorInfo& e) { return e.id == id; }))
      return std::string(id);
  }
  known_.emplace(hash, std::string(id));

  const std::string png = encode_png(image);
  if (png.empty()) return vl::Err(RecordingError::capture("cursor " + std::string(id) + ": png encode failed"));
  const std::filesystem::path file = folder_ / "cursors" / (std::string(id) + ".png");
  if (auto ec = vl::write_whole_file(file, png)) return vl::Err(RecordingError::io_at(file, ec));

  std::lock_guard entries_lock(entries_mutex_);
  CursorInfo entry;
  entry.id = std::string(id);
  entry.hot_spot = {image.hot_spot_x / scale_, image.hot_spot_y / scale_};
  entry.standard_size = {image.width / scale_, image.height / scale_};
  entry.system_cursor = system_cursor;
  entries_.push_back(std::move(entry));
  if (auto ok = write_cursors_json(folder_, entries_); !ok) return vl::Err(std::move(ok).error());
  return std::string(id);
}

std::vector<CursorInfo> CursorStore::entries() const {
  std::lock_guard lock(entries_mutex_);
  return entries_;
}

}  // namespace vl_recording::cursor
