#pragma once
// The look of a title, text or overlay clip at a timeline time (its entrance and exit
// animations), and the refit of a scene's clips when the output aspect ratio changes.

#include "vl_project/scene.h"
#include "vl_project/tracks.h"

#include <cstdint>
#include <string_view>

namespace vl_engine::tracks {

struct ClipLook {
  std::uint32_t mode = 0;  // 0 shown, 1 shown with its words revealed one by one, 2 hidden
  float words_progress = 0;
  float opacity = 1;
  float blur = 0;  // 0 sharp, up to 1
  float offset_x = 0;
  float offset_y = 0;
  float scale = 1;
  friend bool operator==(const ClipLook&, const ClipLook&) = default;
};

inline constexpr std::uint32_t kLookShown = 0;
inline constexpr std::uint32_t kLookWords = 1;
inline constexpr std::uint32_t kLookHidden = 2;

// `clip_start` is the clip's start on the timeline (for a pinned clip, the timeline time of
// its linked moment). Each animation runs over at most half the clip.
ClipLook clip_look_at(const vl_project::Clip& clip, double clip_start, double time);

// One animation step of `kind` at `visibility` (0 fully out, 1 fully in); an unknown kind
// changes nothing.
void apply_clip_animation(ClipLook& look, std::string_view kind, double visibility, bool entering);

// Moves and resizes the scene's titles and overlays from a frame of `old_aspect` to one of
// `new_aspect` (width / height) so that they keep their place relative to a frame of
// `reference_aspect` fitted whole into the output.
void refit_items_to_aspect(vl_project::Scene& scene, double reference_aspect, double old_aspect, double new_aspect);

}  // namespace vl_engine::tracks
