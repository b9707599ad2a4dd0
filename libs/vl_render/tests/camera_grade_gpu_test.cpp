// The camera grade as the GPU draws it, compared with its steps evaluated on the CPU.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "gpu_fixture.h"
#include "half_float.h"
#include "shader_reference.h"
#include "vl_render/lut.h"

namespace vl_render {
namespace {

using reference::CpuTexture;
using reference::V2;
using testing::Rgba;
using Rgb = std::array<float, 3>;

constexpr std::uint32_t kTextureSize = 64;

// Rebuilds a float from 1 sign, 5 exponent and 10 mantissa bits: 0x3C00 has exponent 15 and
// mantissa 0, so 1024 x 2^-10 = 1. Exponent 0 means zero or a subnormal, which has no implied
// leading bit. Infinity and NaN get no case, as the table's values are clamped to 0..1 first.
float from_half(std::uint16_t h) {
  const int exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
  const float sign = (h & 0x8000) ? -1.0f : 1.0f;
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  return sign * std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
}

// The table as the GPU holds it (clamped, half precision), sampled trilinearly with
// clamp-to-edge.
struct CpuLut {
  std::uint32_t n;
  std::vector<float> v;
  explicit CpuLut(const Lut& lut) : n(lut.size) {
    // The trip through half precision gives the CPU table the same rounding as the stored one.
    for (float x : lut.entries) v.push_back(from_half(to_half(std::clamp(x, 0.0f, 1.0f))));
  }
  Rgb entry(long r, long g, long b) const {
    auto c = [&](long i) { return std::clamp<long>(i, 0, n - 1); };
    // Red varies fastest: with n = 5, entry (1, 2, 3) is number 1 + 5 x (2 + 5 x 3) = 86 and
    // starts at float 258. Clamping each index repeats the edge entries.
    const std::size_t i = (static_cast<std::size_t>(c(r)) + n * (c(g) + n * static_cast<std::size_t>(c(b)))) * 3;
    return {v[i], v[i + 1], v[i + 2]};
  }
  Rgb sample(const Rgb& u) const {
    long i0[3];
    float f[3];
    for (int k = 0; k < 3; ++k) {
      // Entry i has its centre at (i + 0.5) / n, hence the half. With n = 5, u = 0.5 lands exactly
      // on entry 2; u = 0 gives -0.5, whose two neighbours both clamp to entry 0.
      const float x = u[k] * static_cast<float>(n) - 0.5f;
      i0[k] = static_cast<long>(std::floor(x));
      f[k] = x - static_cast<float>(i0[k]);
    }
    Rgb out{0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of `corner` pick the lower or upper neighbour on each axis; the eight
      // weights add up to 1.
      const int dr = corner & 1, dg = corner >> 1 & 1, db = corner >> 2 & 1;
      const float w = (dr ? f[0] : 1 - f[0]) * (dg ? f[1] : 1 - f[1]) * (db ? f[2] : 1 - f[2]);
      const Rgb e = entry(i0[0] + dr, i0[1] + dg, i0[2] + db);
      for (int k = 0; k < 3; ++k) out[k] += w * e[k];
    }
    return out;
  }
};

// Rec. 709 weights, which add up to 1, so a grey keeps its own value as luma.
float luma(const Rgb& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

// The grade's steps in order, for the texel at (x, y) drawn at pixel centre p.
Rgb graded(const CameraGrade& g, const CpuTexture& tex, long x, long y, V2 p, const CpuLut* lut) {
  auto rgb = [&](long tx, long ty) {
    const Rgba t = tex.texel(tx, ty);
    return Rgb{t[0], t[1], t[2]};
  };
  Rgb c = rgb(x, y);
  if (g.sharpen > 0) {
    const Rgb a = rgb(x + 1, y), b = rgb(x - 1, y), d = rgb(x, y + 1), e = rgb(x, y - 1);
    for (int k = 0; k < 3; ++k) {
      const float n = a[k] + b[k] + d[k] + e[k];
      // Pushes the texel away from the mean of its four neighbours: 0.6 among 0.4s at sharpen 0.5
      // becomes 0.75, while a flat area stays as it is.
      c[k] = c[k] + (c[k] - n * 0.25f) * g.sharpen * 1.5f;
    }
  }
  // Temperature trades blue for red and tint trades green for both. Temperature 0.3 with tint
  // -0.15 gives factors of 1.057, 1.03 and 0.907.
  const Rgb balance{1 + 0.25f * g.temperature + 0.12f * g.tint, 1 - 0.2f * g.tint,
                    1 - 0.25f * g.temperature + 0.12f * g.tint};
  for (int k = 0; k < 3; ++k) {
    c[k] *= balance[k];
    c[k] += g.offset[k];
    // Moves black by the full lift and leaves 1 where it is.
    c[k] += g.lift[k] * (1 - c[k]);
    // `gamma` is used directly as the exponent, so values below 1 brighten midtones. The floor at
    // 0 is needed because a negative base with a fractional exponent gives NaN.
    c[k] = std::pow(std::max(c[k], 0.0f), g.gamma[k]);
    c[k] *= g.gain[k];
    // The pivot itself stays put: with contrast 1.2 and pivot 0.45, 0.95 becomes 1.05. Nothing is
    // cut to 0..1 here, so later steps can bring such values back.
    c[k] = (c[k] - g.pivot) * g.contrast + g.pivot;
  }
  // Both tone steps use this one luma, so the shadows step does not alter how strongly highlights
  // act. Black takes the full shadows term and white the full highlights term: 0.2 and -0.3 add
  // 0.06 and -0.09.
  float yl = std::clamp(luma(c), 0.0f, 1.0f);
  for (float& v : c) v += g.shadows * 0.3f * (1 - yl) * (1 - yl);
  for (float& v : c) v += g.highlights * 0.3f * yl * yl;
  yl = luma(c);
  const float s = std::clamp(std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}), 0.0f, 1.0f);
  // The spread between channels serves as the saturation, so muted colours gain more: boost 0.25
  // at s = 0.2 scales by 1.2, and at s = 1 by nothing. `yl` and `s` are fixed beforehand because
  // the loop overwrites `c`.
  for (float& v : c) v = yl + (v - yl) * (1 + g.color_boost * (1 - s));
  yl = luma(c);
  for (float& v : c) v = yl + (v - yl) * g.saturation;
  // Zero must skip the step, not rotate by nothing: the rounded YIQ matrices are not exact
  // inverses, so the round trip alone would shift colours slightly.
  if (g.hue_turns != 0) {
    const float Y = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    const float I = 0.596f * c[0] - 0.274f * c[1] - 0.322f * c[2];
    const float Q = 0.211f * c[0] - 0.523f * c[1] + 0.312f * c[2];
    const float a = g.hue_turns * 6.28318530f;
    // Rotates the two chroma axes and keeps Y; 0.08 turns is 28.8 degrees.
    const float I2 = std::cos(a) * I - std::sin(a) * Q, Q2 = std::sin(a) * I + std::cos(a) * Q;
    c = {Y + 0.956f * I2 + 0.621f * Q2, Y - 0.272f * I2 - 0.647f * Q2, Y - 1.106f * I2 + 1.703f * Q2};
  }
  if (g.lut_mix > 0 && lut) {
    const float n = static_cast<float>(lut->n);
    Rgb u;
    // Maps 0..1 onto the centres of the first and last entries, 0.1 to 0.9 for n = 5. Without it,
    // half a cell at each end would sample flat.
    for (int k = 0; k < 3; ++k) u[k] = std::clamp(c[k], 0.0f, 1.0f) * (n - 1) / n + 0.5f / n;
    const Rgb l = lut->sample(u);
    for (int k = 0; k < 3; ++k) c[k] += (l[k] - c[k]) * g.lut_mix;
  }
  if (g.grain > 0) {
    // The noise depends on the pixel centre and the seed, and one value goes to all three
    // channels, so grain does not tint the picture.
    const float n = reference::ign({p.x + g.grain_seed * 17, p.y + g.grain_seed * 29}) - 0.5f;
    for (float& v : c) v += n * g.grain * 0.18f;
  }
  for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
  return c;
}

// Red ramps across and green down, reaching 252 without wrapping, while blue jumps between
// neighbours and gives the sharpen step detail to work on.
CpuTexture camera_picture() {
  CpuTexture t{kTextureSize, kTextureSize, {}};
  for (std::uint32_t y = 0; y < kTextureSize; ++y) {
    for (std::uint32_t x = 0; x < kTextureSize; ++x) {
      for (unsigned v : {x * 4, y * 4, (x * y + 37) % 256, 255u}) t.px.push_back(static_cast<std::uint8_t>(v));
    }
  }
  return t;
}

// A real .cube file: a warm, crushed curve over 5 points (with values outside 0..1).
std::filesystem::path write_cube(const std::string& name, const std::string& text) {
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "grade";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // path is returned.
  std::ofstream(path) << text;
  return path;
}

// Red is the innermost loop because .cube files list it fastest. The entries run from (0, 0.03,
// -0.05) to (1.1, 0.93, 0.95), so clamping is exercised at both ends.
std::string curve_cube() {
  std::string text = "TITLE \"Warm\"\n# red fastest\nLUT_3D_SIZE 5\n";
  for (int b = 0; b < 5; ++b) {
    for (int g = 0; g < 5; ++g) {
      for (int r = 0; r < 5; ++r) {
        const double rr = r / 4.0, gg = g / 4.0, bb = b / 4.0;
        text += std::to_string(std::pow(rr, 0.7) * 1.1) + " " + std::to_string(gg * 0.9 + 0.03) +
                " " + std::to_string(bb * bb - 0.05) + "\n";
      }
    }
  }
  return text;
}

// Splits i into red, green and blue digits in base n: for n = 33, i = 34 is red 1, green 1, blue
// 0. Needs n of at least 2, as the steps divide by n - 1.
std::string identity_cube(int n) {
  std::string text = "LUT_3D_SIZE " + std::to_string(n) + "\n";
  for (int i = 0; i < n * n * n; ++i) {
    text += std::to_string((i % n) / double(n - 1)) + " " + std::to_string((i / n % n) / double(n - 1)) +
            " " + std::to_string((i / n / n) / double(n - 1)) + "\n";
  }
  return text;
}

// Draws the picture at one texel per pixel, so the pixel centre 10.5 truncates to texel 10, and
// allows a difference of one level in 255. Without a table the layer gets none and graded() skips
// the lookup.
void expect_graded(const CameraGrade& grade, const std::optional<Lut>& table) {
  const CpuTexture tex = camera_picture();
  Layer::Camera camera{testing::texture_of(kTextureSize, kTextureSize, tex.px), {0, 0, 1, 1},
                       {0, 0, double(kTextureSize), double(kTextureSize)}, 0, false, std::nullopt, grade, {}};
  std::optional<CpuLut> cpu_lut;
  if (table) {
    auto lut = testing::test_gpu().upload_lut(*table, "camera-lut");
    ASSERT_TRUE(lut) << lut.error().to_string();
    camera.lut = *lut;
    cpu_lut.emplace(*table);
  }
  Frame frame;
  frame.width = kTextureSize;
  frame.height = kTextureSize;
  frame.layers.push_back({camera});
  Compositor compositor = testing::make_compositor();
  testing::expect_matches(testing::render_and_read(compositor, frame), kTextureSize, kTextureSize,
                          [&](float x, float y) {
                            const Rgb c = graded(grade, tex, long(x), long(y), {x, y},
                                                 cpu_lut ? &*cpu_lut : nullptr);
                            return Rgba{c[0], c[1], c[2], 1};
                          },
                          1.0f / 255);
}

TEST(CameraGradeGpu, EveryStepMatchesTheCpu) {
  // A small grade in every step, in shader units.
  CameraGrade grade;
  // Every step gets a value that changes the picture, because a step left neutral would match
  // whether or not it ran.
  grade.lift = {0.07f, 0, 0.12f};
  grade.gamma = {1 / 1.3f, static_cast<float>(1 / 1.1), 1.2f};
  grade.gain = {1.1f, 0.95f, 1};
  grade.offset = {0.04f, 0.02f, -0.01f};
  grade.temperature = 0.3f;
  grade.tint = -0.15f;
  grade.contrast = 1.2f;
  grade.pivot = 0.45f;
  grade.color_boost = 0.25f;
  grade.shadows = 0.2f;
  grade.highlights = -0.3f;
  grade.saturation = 1.2f;
  grade.hue_turns = 0.08f;
  grade.lut_mix = 0.6f;
  grade.grain = 0.4f;
  grade.sharpen = 0.5f;
  grade.grain_seed = 17;
  auto lut = load_cube(write_cube("warm.cube", curve_cube()));
  ASSERT_TRUE(lut) << lut.error().to_string();
  expect_graded(grade, *lut);
}

// At full mix the table's output replaces the colour, so an error in the half-entry mapping or the
// axis order would show directly.
TEST(CameraGradeGpu, IdentityTableAtFullMixLeavesColoursUnchanged) {
  auto lut = load_cube(write_cube("identity.cube", identity_cube(33)));
  ASSERT_TRUE(lut) << lut.error().to_string();
  CameraGrade grade;
  grade.lut_mix = 1;
  // Guards the premise: a full mix must count as a grade even with the other fields at their
  // defaults.
  ASSERT_FALSE(grade.is_neutral());
  expect_graded(grade, *lut);
}

// The expected colours come from no lookup at all, so a match means the GPU's lookup changed
// nothing. The raised saturation pushes some colours outside 0..1, where the lookup's clamp and
// the final clamp must agree.
TEST(CameraGradeGpu, MixWithoutATableSamplesTheIdentity) {
  CameraGrade grade;
  grade.lut_mix = 1;
  grade.saturation = 1.5f;
  expect_graded(grade, std::nullopt);
}

}  // namespace
}  // namespace vl_render
