/*
 * Copies a track from the folder of favourites into another folder, together with its credit file,
 * and returns the name it got there. The favourite's download field names the stored copy, while
 * track_file_name gives the name wanted in the destination.
 */
#include "vl_services/music/favourite_files.h"

#include "vl_core/replace_file.h"
#include "vl_project/single_name.h"
#include "vl_services/download/files.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/library.h"
#include "vl_session/assets/track_names.h"

#include <fstream>
#include <iterator>

namespace vl_services::music {

namespace fs = std::filesystem;

vl::Result<std::string, std::string> add_favourite_file(const Track& favourite, const fs::path& folder) {
  const auto dir = favourites_dir();
  if (!dir) return vl::Err(std::string("Vorelle has no folder of favourites"));
  const std::string missing =
      "The favourite \"" + favourite.name + "\" is missing; heart it again from a project that has it";
  // Both names come from the library file: a name that is not one plain name reaches no file.
  std::string name = track_file_name(favourite);
  if (!vl_project::is_single_name(favourite.download) || !vl_project::is_single_name(name)) return vl::Err(missing);
  const fs::path copy = *dir / favourite.download;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(copy, ec))) return vl::Err(missing);
  fs::create_directories(folder, ec);
  if (ec) return vl::Err(ec.message());
  if (fs::exists(fs::symlink_status(folder / name, ec))) {
    std::error_code size_ec;
    const auto here = fs::file_size(folder / name, size_ec);
    // An entry of equal size is taken as this track already added, so its name is returned and
    // neither track nor credit is written again.
    if (!size_ec && here == fs::file_size(copy, ec) && !ec) return name;
    // Split at the last dot: "a.b.mp3" gives stem "a.b" and extension "mp3". A name without a dot
    // is given "mp3".
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "mp3" : name.substr(dot + 1);
    name = download::unique_file_name(folder, stem, ext);
  }
  fs::copy_file(copy, folder / name, fs::copy_options::overwrite_existing, ec);
  if (ec) return vl::Err("Could not add the track: " + ec.message());
  // The credit is optional: if it is absent or cannot be copied, the track still counts as added.
  // It is stored under the copy's final name, so read_credit finds it there.
  std::ifstream credit(*dir / credit_file_name(favourite.download), std::ios::binary);
  if (credit) {
    const std::string bytes{std::istreambuf_iterator<char>(credit), {}};
    if (!credit.bad()) (void)vl::write_whole_file(folder / credit_file_name(name), bytes);
  }
  return name;
}

// The prefix keeps these ids distinct from the plain id of the same file.
std::string library_track_id(std::string_view path) { return "library:" + vl_session::assets::track_id_of_file(path); }

}  // namespace vl_services::music
