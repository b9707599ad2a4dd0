#pragma once
// Assets: the shared, read-only files that projects and panels name without carrying them.
// Every assets folder holds backgrounds/<group>/<file>, background-audio/<group>/<file> and
// luts/<file>.cube; the asset archive of an installed Roveri Reveze holds the same under
// "assets/". Names are relative paths with "/" ("macOS/san-francisco-dark.jpg").
//
// Search order, fixed when the catalogue is made: VL_ASSETS; Resources/assets beside the
// program's folder, then assets next to the program; the source tree's assets; the system
// wallpaper cache; then, unless VL_NO_ROVERI_REVEZE is set (to anything), the archive. An
// earlier folder overrides a later one, and every folder overrides the archive.

#include "vl_session/assets/asar_archive.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_session::assets {

class AssetCatalog {
 public:
  // Collects the folders that exist and opens the archive; starts a system wallpaper scan of
  // the cache when there is one. Never fails.
  static AssetCatalog create();
  AssetCatalog(std::vector<std::filesystem::path> dirs, std::shared_ptr<const AsarArchive> roveri_reveze)
      : dirs_(std::move(dirs)), roveri_reveze_(std::move(roveri_reveze)) {}

  const std::vector<std::filesystem::path>& dirs() const { return dirs_; }
  const std::shared_ptr<const AsarArchive>& roveri_reveze() const { return roveri_reveze_; }

  // The first folder's file at `relative`, else the archive's "assets/<relative>" copied out.
  std::optional<std::filesystem::path> resolve(std::string_view relative) const;

 private:
  std::vector<std::filesystem::path> dirs_;
  std::shared_ptr<const AsarArchive> roveri_reveze_;
};

std::optional<std::filesystem::path> background_path(const AssetCatalog& catalog, std::string_view name);
// luts/<name>, else luts/<name>.cube.
std::optional<std::filesystem::path> lut_path(const AssetCatalog& catalog, std::string_view name);
// The named file, else the first listed track with the same track key.
std::optional<std::filesystem::path> background_audio_path(const AssetCatalog& catalog, std::string_view name);

// "<group>/<file>" of every folder's kind folder, once each, and the archive's entries of that
// kind (".jpg"/".png", ".mp3"/".m4a"/".wav"), sorted by bytes. Listed afresh on every call.
std::vector<std::string> backgrounds(const AssetCatalog& catalog);
std::vector<std::string> background_audio(const AssetCatalog& catalog);
// The ".cube" files (ending compared without case) of the folders; the archive has none.
std::vector<std::string> luts(const AssetCatalog& catalog);

}  // namespace vl_session::assets
