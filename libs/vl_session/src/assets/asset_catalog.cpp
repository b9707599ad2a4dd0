/*
 * Builds an ordered list of asset folders plus an optional archive, then answers path lookups and
 * catalogue listings from them. A lookup takes the first folder that holds the file and asks the
 * archive last, so the order set in create() decides which of two files with the same name wins.
 * Listings walk the folders, drop repeated names and sort the result. The background and audio
 * listings add the archive's entries, while the LUT listing reads folders alone.
 */
#include "vl_session/assets/asset_catalog.h"

#include "folder_listing.h"
#include "vl_core/ascii.h"
#include "vl_core/file_checks.h"
#include "vl_core/unicode.h"
#include "vl_recording/folder_path.h"
#include "vl_session/assets/track_names.h"
#include "vl_session/system_wallpapers.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <system_error>

namespace vl_session::assets {
namespace {

namespace fs = std::filesystem;

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool is_dir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string name_text(const fs::path& p) { return vl::unicode::to_valid_utf8(p.filename().native()); }

void add_once(std::vector<std::string>& list, std::string name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
}

std::vector<std::string> grouped_catalogue(const AssetCatalog& catalog, std::string_view kind,
                                           std::initializer_list<std::string_view> archive_endings) {
  // Folder entries are read two levels deep, as kind/group/file, and come out as "group/file". A
  // file lying directly under the kind folder has no group and is skipped.
  std::vector<std::string> out;
  for (const fs::path& dir : catalog.dirs()) {
    each_entry(dir / kind, [&](const fs::path& group) {
      if (!is_dir(group)) return;
      const std::string group_name = name_text(group);
      each_entry(group, [&](const fs::path& file) { add_once(out, group_name + "/" + name_text(file)); });
    });
  }
  if (const auto& archive = catalog.roveri_reveze()) {
    for (std::string& name : archive->list("assets/" + std::string(kind) + "/")) {
      // The ending test applies to archive entries only and is case-sensitive, so "x.JPG" is not
      // listed from the archive. Files found in folders are listed whatever their ending.
      const bool wanted = name.size() >= 4 && std::any_of(archive_endings.begin(), archive_endings.end(),
                                                          [&](std::string_view e) { return name.ends_with(e); });
      if (wanted) add_once(out, std::move(name));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<fs::path> program_path() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  // canonical() fails when the link target no longer exists, for instance after the running
  // program was deleted. The plain link target is then used.
  const fs::path canonical = fs::canonical(self, ec);
  return ec ? self : canonical;
}

}  // namespace

AssetCatalog AssetCatalog::create() {
  // The order of this list is the search order of resolve().
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("VL_ASSETS"); env && vl::unicode::is_valid_utf8(env)) candidates.emplace_back(env);
  if (auto program = program_path(); program && program->has_parent_path()) {
    const fs::path folder = program->parent_path();
    candidates.push_back(folder / "../Resources/assets");
    candidates.push_back(folder / "assets");
  }
  candidates.emplace_back(VL_SOURCE_ASSETS);
  if (auto wallpapers = system_wallpapers::cache_root()) {
    system_wallpapers::spawn_scan(*wallpapers);
    candidates.push_back(*wallpapers);
  }
  std::vector<fs::path> dirs;
  // Existence is checked once, here: a folder that appears later is not searched by this catalog.
  std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(dirs), is_dir);
  std::shared_ptr<const AsarArchive> archive;
  // The variable only has to exist to keep the archive closed; even an empty value counts.
  if (!std::getenv("VL_NO_ROVERI_REVEZE")) archive = AsarArchive::open_installed();
  return AssetCatalog(std::move(dirs), std::move(archive));
}

std::optional<fs::path> AssetCatalog::resolve(std::string_view relative) const {
  for (const fs::path& dir : dirs_) {
    // Names come from project files: one that leads out of the assets folders finds nothing.
    auto candidate = vl_recording::path_in_folder(dir, relative);
    // A refused name ends the whole search instead of moving on to the next folder, so the archive
    // is not asked either.
    if (!candidate) return std::nullopt;
    if (vl::is_file(*candidate)) return *candidate;
  }
  if (roveri_reveze_) return roveri_reveze_->extract("assets/" + std::string(relative));
  return std::nullopt;
}

std::optional<fs::path> background_path(const AssetCatalog& catalog, std::string_view name) {
  return catalog.resolve("backgrounds/" + std::string(name));
}

std::optional<fs::path> lut_path(const AssetCatalog& catalog, std::string_view name) {
  // The name as given goes first, then the name with the ending added: "warm" tries luts/warm and
  // then luts/warm.cube.
  if (auto exact = catalog.resolve("luts/" + std::string(name))) return exact;
  return catalog.resolve("luts/" + std::string(name) + ".cube");
}

std::optional<fs::path> background_audio_path(const AssetCatalog& catalog, std::string_view name) {
  if (auto exact = catalog.resolve("background-audio/" + std::string(name))) return exact;
  // The fallback compares reduced names, so group, ending, letter case, dash style and a trailing
  // id may all differ: "a/Calm-Day-aB3dE9.mp3" finds "b/calm-day.wav". The list is sorted, so the
  // first match in name order wins.
  const std::string key = track_id_of_file(name);
  for (const std::string& entry : background_audio(catalog)) {
    if (track_id_of_file(entry) == key) return catalog.resolve("background-audio/" + entry);
  }
  return std::nullopt;
}

std::vector<std::string> backgrounds(const AssetCatalog& catalog) {
  return grouped_catalogue(catalog, "backgrounds", {".jpg", ".png"});
}

std::vector<std::string> background_audio(const AssetCatalog& catalog) {
  return grouped_catalogue(catalog, "background-audio", {".mp3", ".m4a", ".wav"});
}

std::vector<std::string> luts(const AssetCatalog& catalog) {
  std::vector<std::string> out;
  for (const fs::path& dir : catalog.dirs()) {
    each_entry(dir / "luts", [&](const fs::path& entry) {
      std::string name = name_text(entry);
      // Only the test uses the lower-case copy, so "Warm.CUBE" is accepted and keeps its own
      // spelling in the list.
      const std::string lower = vl::ascii_lower(name);
      if (lower.size() >= 5 && lower.ends_with(".cube")) add_once(out, std::move(name));
    });
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vl_session::assets
