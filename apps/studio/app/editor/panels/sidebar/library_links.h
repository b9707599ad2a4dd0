#pragma once
// The pictures the music and photo panels still have to fetch: (id, link) of each result whose
// id is not in the set of those already fetched or under way.

#include "vl_services/music/photo.h"
#include "vl_services/music/track.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorelle::sidebar {

// Only "https://" cover links with a host are fetched.
std::vector<std::pair<std::string, std::string>> track_image_links(const std::vector<vl_services::music::Track>& tracks,
                                                                   const std::unordered_set<std::string>& known);

}  // namespace vorelle::sidebar

namespace vorelle::sidebar::unsplash {

std::vector<std::pair<std::string, std::string>> photo_thumb_links(const std::vector<vl_services::music::Photo>& photos,
                                                                   const std::unordered_set<std::string>& known);

}  // namespace vorelle::sidebar::unsplash
