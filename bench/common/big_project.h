#pragma once
// The big project of the package and agent benchmarks: 2,000 slices, 500 zooms and a text track
// of 300 titles.

#include "long_project.h"
#include "vl_project/new_items.h"
#include "vl_project/tracks.h"

#include <string>

namespace vl_bench {

inline vl_project::Project big_project(const std::string& id) {
  using namespace vl_project;
  Project p = long_project(id, 2000, 500);
  Track titles{"t1", ItemTrackKind::Text, std::nullopt, false, {}, {}};
  for (int i = 0; i < 300; ++i) titles.clips.push_back(tracks::new_title_clip(i * 6000.0, 2500, "Title " + std::to_string(i)));
  tracks::write_tracks(p.scenes[0], {std::move(titles)});
  return p;
}

}  // namespace vl_bench
