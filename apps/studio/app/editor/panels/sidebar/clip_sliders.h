#pragma once
// The layers panel's slider rows of a text or overlay clip: for each number a getter that turns
// the stored field into the number the row shows and a setter that turns it back, with the
// row's label, range, reset value and suffix.

#include "vl_project/tracks.h"

#include <array>
#include <string_view>

namespace vorelle::sidebar {

using ClipGetter = double (*)(const vl_project::Clip&);
using ClipSetter = void (*)(vl_project::Clip&, double);

// Text size as a hundredfold ratio; 6 without a text style, and a setter that then does nothing.
double get_text_size(const vl_project::Clip& c);
void set_text_size(vl_project::Clip& c, double x);
double get_corner_radius(const vl_project::Clip& c);
void set_corner_radius(vl_project::Clip& c, double x);
double get_clip_shadow(const vl_project::Clip& c);
void set_clip_shadow(vl_project::Clip& c, double x);
double get_backdrop_blur(const vl_project::Clip& c);
void set_backdrop_blur(vl_project::Clip& c, double x);
double get_backdrop_dim(const vl_project::Clip& c);
void set_backdrop_dim(vl_project::Clip& c, double x);
// Seconds of the entry animation, else of the exit animation, else 0.45; the setter writes
// every animation the clip has.
double get_animation_length(const vl_project::Clip& c);
void set_animation_length(vl_project::Clip& c, double seconds);
// Seconds of timeline the clip lasts. The setter keeps the start and the speed, moves the
// source end, and never makes the clip shorter than 200 ms of timeline.
double get_shown_duration(const vl_project::Clip& c);
void set_shown_duration(vl_project::Clip& c, double seconds);

struct ClipSlider {
  std::string_view label;
  ClipGetter get;
  ClipSetter set;
  double min, max;
  double reset;
  std::string_view suffix;
};

// In the order the panel shows them; it builds "Animation length" only for a clip with an entry
// or an exit animation.
extern const std::array<ClipSlider, 7> CLIP_SLIDERS;

}  // namespace vorelle::sidebar
