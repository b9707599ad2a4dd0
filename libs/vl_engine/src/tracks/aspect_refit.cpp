#include "vl_engine/tracks/clip_animation.h"

#include <algorithm>
#include <cmath>

namespace vl_engine::tracks {

void refit_items_to_aspect(vl_project::Scene& scene, double reference_aspect, double old_aspect, double new_aspect) {
  const double a = reference_aspect, b = old_aspect, c = new_aspect;
  if (!(a > 0 && b > 0 && c > 0) || !(std::abs(b - c) >= 1e-9)) return;
  // Height fractions of a reference frame fitted whole into the old and the new frame.
  const double f = std::min(b / a, 1.0);
  const double e = std::min(c / a, 1.0);
  const double h = b / (a * f);
  const double new_width_fraction = a * e / c;
  const double wr = new_width_fraction * h;
  const double hr = e / f;
  auto move_x = [&](double x) { return ((x - 0.5) * h) * new_width_fraction + 0.5; };
  auto move_y = [&](double y) { return ((y - 0.5) / f) * e + 0.5; };

  // A list that does not read is left as stored rather than replaced by an empty one.
  auto tracks = vl_project::tracks::read_tracks_for_edit(scene);
  if (!tracks) return;
  for (vl_project::Track& track : *tracks) {
    for (vl_project::Clip& clip : track.clips) {
      if (clip.text) {
        clip.text->position01.x = move_x(clip.text->position01.x);
        clip.text->position01.y = move_y(clip.text->position01.y);
        clip.text->size_ratio *= hr;
      }
      if (clip.rect01) {
        clip.rect01->x = move_x(clip.rect01->x);
        clip.rect01->y = move_y(clip.rect01->y);
        clip.rect01->width *= wr;
        clip.rect01->height *= hr;
      }
    }
  }
  vl_project::tracks::write_tracks(scene, std::move(*tracks));
}

}  // namespace vl_engine::tracks
