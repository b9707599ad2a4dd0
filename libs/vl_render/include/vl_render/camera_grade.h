#pragma once
// The camera's colour grade in the units the composite shader reads (the session converts the
// project's wheels and sliders into it).

#include <array>

namespace vl_render {

// The grade in shader units; the defaults are the neutral grade.
struct CameraGrade {
  std::array<float, 3> lift{0, 0, 0};       // c + lift (1 - c), -1..1
  std::array<float, 3> gamma{1, 1, 1};      // exponents, 0.2..5
  std::array<float, 3> gain{1, 1, 1};       // multipliers, 0..4
  std::array<float, 3> offset{0, 0, 0};     // added, -1..1
  float temperature = 0;                    // -1 cool .. 1 warm
  float tint = 0;                           // -1 green .. 1 magenta
  float contrast = 1;                       // 0..4
  float pivot = 0.435f;                     // 0..1
  float shadows = 0;                        // -1..1
  float highlights = 0;                     // -1..1
  float color_boost = 0;                    // -1..1
  float saturation = 1;                     // 0..4, 1 unchanged
  float hue_turns = 0;                      // -0.5..0.5 of a full turn
  float lut_mix = 0;                        // 0..1
  float grain = 0;                          // 0..1
  float sharpen = 0;                        // 0..1
  float grain_seed = 0;                     // whole number 0..996

  // Every field but the grain seed at its neutral value: drawn as no grade at all.
  bool is_neutral() const;

  friend bool operator==(const CameraGrade&, const CameraGrade&) = default;
};

}  // namespace vl_render
