/*
 * Asks for a folder through the dialogs interface and widens the answer to the enclosing package,
 * if there is one. A cancelled dialog gives no path.
 */
#include "app/projects/project_picker.h"

#include "app/base/path_names.h"
#include "vl_core/known_folders.h"

namespace vorelle::projects {
namespace fs = std::filesystem;

fs::path package_of_pick(const fs::path& picked) {
  for (fs::path p = picked; !p.empty(); p = p.parent_path()) {
    const std::string ext = base::file_extension(p);
    if (ext == "vorelle" || ext == "roverireveze") return p;
    // A root is its own parent, so without this stop an absolute path outside any package would
    // loop forever; a relative path ends by becoming empty.
    if (p == p.parent_path()) break;
  }
  return picked;
}

std::optional<fs::path> pick_project_folder(ui::Dialogs& dialogs) {
  ui::DialogRequest r{ui::DialogRequest::Kind::PickFolder, "Open a Vorelle or Roveri Reveze project", {}, {}, {}};
  const fs::path projects = vl::projects_dir();
  std::error_code ec;
  // A link to a folder does not count as the folder.
  if (fs::is_directory(fs::symlink_status(projects, ec))) r.start_folder = projects;
  auto picked = dialogs.ask(r);
  if (!picked) return std::nullopt;
  return package_of_pick(*picked);
}

}  // namespace vorelle::projects
