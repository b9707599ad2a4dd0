#include "vl_engine/tracks/clip_animation.h"

#include <algorithm>
#include <iterator>

namespace vl_engine::tracks {
namespace {

// What one animation kind does at distance d = 1 - visibility from fully in; offsets and the
// shrink are signed by the direction (+1 entering, -1 leaving).
struct AnimEffect {
  std::string_view kind;
  bool fades;
  bool blurs;
  float dx;
  float dy;
  float shrink;
};

constexpr AnimEffect kEffects[] = {
    {"fade", true, false, 0, 0, 0},         {"blur", true, true, 0, 0, 0},
    {"words", true, true, 0, 0, 0},         {"rise", true, false, 0, 0.04f, 0},
    {"zoom", true, false, 0, 0, 0.08f},     {"slide-up", false, false, 0, 0.3f, 0},
    {"slide-down", false, false, 0, -0.3f, 0}, {"slide-left", false, false, 0.3f, 0, 0},
    {"slide-right", false, false, -0.3f, 0, 0},
};

double ease_out_cubic(double p) { return 1 - (1 - p) * (1 - p) * (1 - p); }

// The animation's length: its duration, at least 1 ms and at most half the clip. A clip shorter
// than 2 ms cannot have both, so half the clip wins.
double animation_length(double duration_ms, double half) { return std::min(std::max(duration_ms, 1.0), half); }

}  // namespace

void apply_clip_animation(ClipLook& look, std::string_view kind, double visibility, bool entering) {
  auto e = std::find_if(std::begin(kEffects), std::end(kEffects), [&](const AnimEffect& a) { return a.kind == kind; });
  if (e == std::end(kEffects)) return;
  const auto x = static_cast<float>(visibility);
  const float d = 1.0f - x;
  const float c = entering ? 1.0f : -1.0f;
  if (e->fades) look.opacity *= x;
  if (e->blurs) look.blur = std::max(look.blur, d);
  look.offset_x += e->dx * c * d;
  look.offset_y += e->dy * c * d;
  if (e->shrink != 0) look.scale *= 1.0f - e->shrink * d;
}

ClipLook clip_look_at(const vl_project::Clip& clip, double clip_start, double time) {
  ClipLook look;
  const double length = clip.output_length();
  const double local = time - clip_start;
  if (!(local >= 0) || !(local < length)) {
    look.mode = kLookHidden;
    return look;
  }
  const double half = 0.5 * length;
  if (clip.anim_in) {
    const double p = std::clamp(local / animation_length(clip.anim_in->duration_ms, half), 0.0, 1.0);
    if (clip.anim_in->kind == "words") {
      look.mode = kLookWords;
      look.words_progress = static_cast<float>(p);
    } else {
      apply_clip_animation(look, clip.anim_in->kind, ease_out_cubic(p), true);
    }
  }
  if (clip.anim_out) {
    const double p = std::clamp((length - local) / animation_length(clip.anim_out->duration_ms, half), 0.0, 1.0);
    apply_clip_animation(look, clip.anim_out->kind, ease_out_cubic(p), false);
  }
  return look;
}

}  // namespace vl_engine::tracks
