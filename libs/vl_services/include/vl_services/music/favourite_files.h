#pragma once
// Bringing a favourite's copy (and its credit) from the favourites folder into a project folder.

#include "vl_core/result.h"
#include "vl_services/music/track.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vl_services::music {

// The name of the file inside `folder`: the same name when an equal-sized file is already there.
vl::Result<std::string, std::string> add_favourite_file(const Track& favourite, const std::filesystem::path& folder);

// "library:" and the catalogue key of a built-in background-audio file.
std::string library_track_id(std::string_view path);

}  // namespace vl_services::music
