#pragma once
// What the effect and chapter lanes place from the project, kept for the session generation it
// was placed in: a long project is not walked again every frame, only after an edit.

#include "vl_engine/chapters.h"
#include "vl_project/scene.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::timeline {

struct Piece {
  double start_ms = 0, end_ms = 0;  // output time
  friend bool operator==(const Piece&, const Piece&) = default;
};

// A zoom or mask with the parts of the timeline that play it and what its label shows.
struct PlacedEffect {
  std::string id;
  std::vector<Piece> pieces;  // never empty
  double first_ms = 0, last_ms = 0;  // the earliest piece start and the latest piece end
  std::string type;  // a mask's
  bool disabled = false;
  double zoom = 2;
  vl_json::KeptEnum<vl_project::ZoomType> zoom_type;  // a zoom's
};

struct EffectPlacement {
  std::uint64_t generation = 0;
  std::array<std::vector<PlacedEffect>, 2> lanes;  // by lane kind: zoom, mask
};

struct ChapterPlacement {
  std::uint64_t generation = 0;
  std::vector<vl_engine::TimelineChapter> chapters;
};

}  // namespace vorelle::timeline
