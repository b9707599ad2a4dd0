#include "vl_render/camera_grade.h"

#include <algorithm>

namespace vl_render {
namespace {

float clamped(double v, double lo, double hi) { return static_cast<float>(std::clamp(v, lo, hi)); }

// 1 / (1 + v) brightens for v >= 0; 1 - v darkens below.
float gamma_exponent(double v) {
  v = std::clamp(v, -4.0, 4.0);
  return static_cast<float>(v >= 0 ? 1 / (1 + v) : 1 - v);
}

}  // namespace

CameraGrade CameraGrade::from_color_grade(const ColorGrade& g, double lut_mix, double grain,
                                          double sharpen, float seed) {
  CameraGrade out;
  for (int c = 0; c < 3; ++c) {
    out.lift[c] = clamped(g.lift[c] + g.lift[3], -1, 1);
    out.gamma[c] = gamma_exponent(g.gamma[c] + g.gamma[3]);
    out.gain[c] = clamped(g.gain[c] + g.gain[3], 0, 4);
    out.offset[c] = clamped(g.offset[c] + (g.offset[3] - 25) / 50, -1, 1);
  }
  out.temperature = clamped(g.temperature / 100, -1, 1);
  out.tint = clamped(g.tint / 100, -1, 1);
  out.contrast = clamped(g.contrast, 0, 4);
  out.pivot = clamped(g.pivot, 0, 1);
  out.shadows = clamped(g.shadows / 100, -1, 1);
  out.highlights = clamped(g.highlights / 100, -1, 1);
  out.color_boost = clamped(g.color_boost / 100, -1, 1);
  out.saturation = clamped(g.saturation / 50, 0, 4);
  out.hue_turns = clamped((g.hue - 50) / 100, -0.5, 0.5);
  out.lut_mix = clamped(lut_mix, 0, 1);
  out.grain = clamped(grain, 0, 1);
  out.sharpen = clamped(sharpen, 0, 1);
  out.grain_seed = seed;
  return out;
}

bool CameraGrade::is_neutral() const {
  CameraGrade neutral;
  neutral.grain_seed = grain_seed;
  return *this == neutral;
}

}  // namespace vl_render
