#pragma once
// The composite shader's per-quad uniform block, byte for byte in std140 layout (384 bytes).

#include <array>
#include <cstddef>
#include <cstdint>

namespace vl_render {

// The gradient stops (mode 2) or holes (mode 6) one quad carries.
inline constexpr std::uint32_t kMaxStops = 8;

struct Params {
  std::array<float, 2> out_size{0, 0};
  std::array<float, 2> pivot{0, 0};    // mode 4: rotation centre, pixels
  std::array<float, 4> dst{0, 0, 0, 0};
  std::array<float, 4> uv{0, 0, 1, 1};  // left, top, right, bottom
  float radius = 0;
  std::uint32_t mode = 0;
  float blur = 0;  // mode 3: feather radius
  float alpha = 1;
  std::array<float, 4> color{0, 0, 0, 1};
  std::array<float, 2> grad_start{0, 0};  // mode 2 start; mode 3 offset; modes 5, 8 clip min
  std::array<float, 2> grad_end{1, 1};    // mode 2 end; modes 5, 8 clip max
  float rotation = 0;
  std::uint32_t mirror = 0;
  std::uint32_t stop_count = 0;  // mode 2 stops; mode 6 holes
  std::uint32_t grade = 0;
  std::array<float, 4> extra{0, 0, 0, 0};
  std::array<std::array<float, 4>, kMaxStops> stops{};
  // The neutral camera grade and the identity table's size.
  std::array<float, 4> grade_lift{0, 0, 0, 0};
  std::array<float, 4> grade_gamma{1, 1, 1, 1};
  std::array<float, 4> grade_gain{1, 1, 1, 1};
  std::array<float, 4> grade_offset{0, 0, 0, 0};
  std::array<float, 4> grade_a{0, 0, 1, 0.435f};  // temperature, tint, contrast, pivot
  std::array<float, 4> grade_b{0, 0, 0, 1};       // shadows, highlights, boost, saturation
  std::array<float, 4> grade_c{0, 0, 0, 0};       // hue turns, lut mix, grain, sharpen
  std::array<float, 4> grade_d{2, 0, 0, 0};       // lut size, texel w, texel h, grain seed
};

static_assert(sizeof(Params) == 384);
static_assert(offsetof(Params, dst) == 16 && offsetof(Params, radius) == 48 &&
              offsetof(Params, color) == 64 && offsetof(Params, grad_start) == 80 &&
              offsetof(Params, rotation) == 96 && offsetof(Params, extra) == 112 &&
              offsetof(Params, stops) == 128 && offsetof(Params, grade_lift) == 256 &&
              offsetof(Params, grade_d) == 368);

}  // namespace vl_render
