/*
 * Converts between the units a clip stores and the numbers its slider rows show, and lists those
 * rows in one table. Ratios become hundredths and milliseconds become seconds, while shadow, blur
 * and dim pass through unchanged. Each getter and setter of a pair must use the same factor, or a
 * value would jump when it is written and read back.
 */
#include "app/editor/panels/sidebar/clip_sliders.h"

#include "vl_core/at_least.h"

namespace vorelle::sidebar {

// A size_ratio of 0.06 shows as 6, which is also the row's reset value.
double get_text_size(const vl_project::Clip& c) { return c.text ? c.text->size_ratio * 100 : 6; }
void set_text_size(vl_project::Clip& c, double x) {
  if (c.text) c.text->size_ratio = x / 100;
}
double get_corner_radius(const vl_project::Clip& c) { return c.corner_ratio * 100; }
void set_corner_radius(vl_project::Clip& c, double x) { c.corner_ratio = x / 100; }
double get_clip_shadow(const vl_project::Clip& c) { return c.shadow; }
void set_clip_shadow(vl_project::Clip& c, double x) { c.shadow = x; }
double get_backdrop_blur(const vl_project::Clip& c) { return c.backdrop_blur; }
void set_backdrop_blur(vl_project::Clip& c, double x) { c.backdrop_blur = x; }
double get_backdrop_dim(const vl_project::Clip& c) { return c.backdrop_dim; }
void set_backdrop_dim(vl_project::Clip& c, double x) { c.backdrop_dim = x; }

double get_animation_length(const vl_project::Clip& c) {
  if (c.anim_in) return c.anim_in->duration_ms / 1000;
  if (c.anim_out) return c.anim_out->duration_ms / 1000;
  return 0.45;
}
void set_animation_length(vl_project::Clip& c, double seconds) {
  if (c.anim_in) c.anim_in->duration_ms = seconds * 1000;
  if (c.anim_out) c.anim_out->duration_ms = seconds * 1000;
}

double get_shown_duration(const vl_project::Clip& c) { return c.output_length() / 1000; }
void set_shown_duration(vl_project::Clip& c, double seconds) {
  // Timeline time times speed gives source time: from 1000 ms at speed 2, 3 seconds end at 1000 +
  // 3000 * 2 = 7000. The floor of 0.01 keeps a speed of 0 from giving an empty clip.
  c.source_end_ms = c.source_start_ms + vl::at_least(seconds * 1000, 200) * vl::at_least(c.speed, 0.01);
}

// Entries are positional: label, getter, setter, minimum, maximum, reset, suffix. The limits are
// in shown units, not stored ones.
const std::array<ClipSlider, 7> CLIP_SLIDERS = {{
    {"Size", get_text_size, set_text_size, 2, 20, 6, ""},
    {"Rounded corners", get_corner_radius, set_corner_radius, 0, 20, 3, ""},
    {"Shadow", get_clip_shadow, set_clip_shadow, 0, 1, 0.5, ""},
    {"Blur the recording", get_backdrop_blur, set_backdrop_blur, 0, 1, 0, ""},
    {"Darken the recording", get_backdrop_dim, set_backdrop_dim, 0, 1, 0, ""},
    {"Animation length", get_animation_length, set_animation_length, 0.1, 2, 0.45, " s"},
    {"Shows for", get_shown_duration, set_shown_duration, 0.5, 30, 3, " s"},
}};

}  // namespace vorelle::sidebar
