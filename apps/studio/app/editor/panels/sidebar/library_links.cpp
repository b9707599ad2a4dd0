/*
 * Picks from a page of results the pictures still to be fetched, as pairs of id and link in the
 * order of the results.
 */
#include "app/editor/panels/sidebar/library_links.h"

#include "vl_services/url_host.h"

namespace vorelle::sidebar {

std::vector<std::pair<std::string, std::string>> track_image_links(const std::vector<vl_services::music::Track>& tracks,
                                                                   const std::unordered_set<std::string>& known) {
  std::vector<std::pair<std::string, std::string>> out;
  // `known` is not added to here, so a repeated id comes out twice: with "a" known, tracks a, b, b
  // with usable images give b, b.
  for (const auto& t : tracks)
    if (!known.contains(t.id) && t.image && vl_services::url_host(*t.image)) out.emplace_back(t.id, *t.image);
  return out;
}

}  // namespace vorelle::sidebar

namespace vorelle::sidebar::unsplash {

std::vector<std::pair<std::string, std::string>> photo_thumb_links(const std::vector<vl_services::music::Photo>& photos,
                                                                   const std::unordered_set<std::string>& known) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& p : photos)
    if (!known.contains(p.id)) out.emplace_back(p.id, p.thumb);
  return out;
}

}  // namespace vorelle::sidebar::unsplash
