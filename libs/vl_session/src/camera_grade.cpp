/*
 * Converts the project's colour grade settings into the bounded values the renderer takes.
 * camera_layer_grade supplies defaults for an absent grade and returns nothing when the result
 * would leave the picture unchanged.
 */
#include <algorithm>

#include "vl_render/camera_lut.h"
#include "vl_session/camera_layer.h"

namespace vl_session {
namespace {

float clamped(double v, double lo, double hi) { return static_cast<float>(std::clamp(v, lo, hi)); }

// 1 / (1 + v) brightens for v >= 0; 1 - v darkens below.
float gamma_exponent(double v) {
  // The limit keeps the exponent between 0.2 (v = 4) and 5 (v = -4); both branches give 1 at v =
  // 0.
  v = std::clamp(v, -4.0, 4.0);
  return static_cast<float>(v >= 0 ? 1 / (1 + v) : 1 - v);
}

}  // namespace

vl_render::CameraGrade camera_grade_from(const vl_project::ColorGrade& g, double lut_mix, double grain,
                                         double sharpen, float seed) {
  vl_render::CameraGrade out;
  // Element 3 of each wheel is a master value added to every channel before clamping.
  for (int c = 0; c < 3; ++c) {
    out.lift[c] = clamped(g.lift[c] + g.lift[3], -1, 1);
    out.gamma[c] = gamma_exponent(g.gamma[c] + g.gamma[3]);
    out.gain[c] = clamped(g.gain[c] + g.gain[3], 0, 4);
    // The offset master rests at 25 and moves 1 per 50 units, so 35 adds 0.2 to each channel.
    out.offset[c] = clamped(g.offset[c] + (g.offset[3] - 25) / 50, -1, 1);
  }
  out.temperature = clamped(g.temperature / 100, -1, 1);
  out.tint = clamped(g.tint / 100, -1, 1);
  out.contrast = clamped(g.contrast, 0, 4);
  out.pivot = clamped(g.pivot, 0, 1);
  out.shadows = clamped(g.shadows / 100, -1, 1);
  out.highlights = clamped(g.highlights / 100, -1, 1);
  out.color_boost = clamped(g.color_boost / 100, -1, 1);
  // A setting of 50 is the neutral 1, and 200 reaches the limit of 4.
  out.saturation = clamped(g.saturation / 50, 0, 4);
  // 50 means no turn; 0 and 100 are half a turn either way.
  out.hue_turns = clamped((g.hue - 50) / 100, -0.5, 0.5);
  out.lut_mix = clamped(lut_mix, 0, 1);
  out.grain = clamped(grain, 0, 1);
  out.sharpen = clamped(sharpen, 0, 1);
  out.grain_seed = seed;
  return out;
}

std::optional<vl_render::CameraGrade> camera_layer_grade(const std::optional<vl_project::ColorGrade>& grade,
                                                         bool has_table, double lut_intensity, double grain,
                                                         double sharpen, double source_ms) {
  const vl_render::CameraGrade g =
      camera_grade_from(grade.value_or(vl_project::ColorGrade{}), has_table ? lut_intensity : 0, grain, sharpen,
                        vl_render::camera_grain_seed(source_ms));
  if (g.is_neutral()) return std::nullopt;
  return g;
}

}  // namespace vl_session
