#include "app/editor/panels/sidebar/picture_fetch.h"

namespace vorelle::sidebar {

namespace fs = std::filesystem;

void fetch_pictures(jobs::LockedSender<PictureMsg>& tx, const PictureLinks& pictures, const fs::path& folder,
                    const PictureFetch& how, const Repaint& repaint) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const auto& [id, link] : pictures) {
    const fs::path file = folder / (how.file_stem(id) + ".jpg");
    // A picture on disk is sent as it is, even when its link changed since.
    if (!fs::is_regular_file(file, ec) && !how.fetch(link, file)) continue;
    jobs::send_locked(tx, PictureMsg{id, file});
    ask_repaint(repaint);
  }
}

}  // namespace vorelle::sidebar
