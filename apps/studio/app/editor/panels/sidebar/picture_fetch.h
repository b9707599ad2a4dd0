#pragma once
// The loop under the cover and thumbnail fetches: one picture after another into a folder, a
// file already there sent without a download, a failed one skipped without a word, and a
// repaint after every send.

#include "app/editor/panels/sidebar/music_jobs.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorelle::sidebar {

using PictureMsg = std::pair<std::string, std::filesystem::path>;  // id, picture file
using PictureLinks = std::vector<std::pair<std::string, std::string>>;  // id, link

struct PictureFetch {
  std::string (*file_stem)(std::string_view id);  // the file is this stem and ".jpg"
  // Downloads `link` into `file`; false when it could not (nothing is sent then).
  std::function<bool(const std::string& link, const std::filesystem::path& file)> fetch;
};

// Creates the folder first; a folder that cannot be made fails every download instead.
void fetch_pictures(jobs::LockedSender<PictureMsg>& tx, const PictureLinks& pictures,
                    const std::filesystem::path& folder, const PictureFetch& how,
                    const Repaint& repaint);

}  // namespace vorelle::sidebar
