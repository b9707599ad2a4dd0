#pragma once
// The composite shader's arithmetic evaluated on the CPU, for comparison with what the GPU
// draws. Written from the drawing rules, not from the shader text.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vl_render::reference {

using Rgba = std::array<float, 4>;

struct V2 {
  float x = 0, y = 0;
};

inline float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

inline float fract(float x) { return x - std::floor(x); }

inline float ign(V2 q) { return fract(52.9829189f * fract(0.06711056f * q.x + 0.00583715f * q.y)); }

// Rounded-box distance: negative inside.
inline float sd_box(V2 p, V2 half, float r) {
  const float rr = std::min({r, half.x, half.y});
  const float qx = std::fabs(p.x) - half.x + rr, qy = std::fabs(p.y) - half.y + rr;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rr;
}

struct Box {
  float x, y, w, h;
  V2 centre() const { return {x + w / 2, y + h / 2}; }
  V2 half() const { return {w / 2, h / 2}; }
  bool contains(V2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  float sd(V2 p, float radius) const {
    return sd_box({p.x - centre().x, p.y - centre().y}, half(), radius);
  }
  float coverage(V2 p, float radius) const { return 1 - smoothstep(-0.5f, 0.5f, sd(p, radius)); }
};

// Premultiplied `src` over premultiplied `dst`.
inline Rgba over(const Rgba& src, const Rgba& dst) {
  Rgba out;
  for (int c = 0; c < 4; ++c) out[c] = src[c] + dst[c] * (1 - src[3]);
  return out;
}

inline Rgba premultiplied(const Rgba& straight, float a) {
  return {straight[0] * a, straight[1] * a, straight[2] * a, a};
}

// An RGBA8 texture sampled like the GPU's linear, clamp-to-edge sampler.
struct CpuTexture {
  std::uint32_t w = 0, h = 0;
  std::vector<std::uint8_t> px;

  Rgba texel(long x, long y) const {
    x = std::clamp<long>(x, 0, w - 1);
    y = std::clamp<long>(y, 0, h - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4;
    return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, px[i + 3] / 255.0f};
  }
  Rgba sample(V2 t) const {
    const float fx = t.x * static_cast<float>(w) - 0.5f, fy = t.y * static_cast<float>(h) - 0.5f;
    const long x0 = static_cast<long>(std::floor(fx)), y0 = static_cast<long>(std::floor(fy));
    const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    Rgba out{};
    const Rgba a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
    for (int k = 0; k < 4; ++k) {
      out[k] = (a[k] * (1 - ax) + b[k] * ax) * (1 - ay) + (c[k] * (1 - ax) + d[k] * ax) * ay;
    }
    return out;
  }
};

// The 64-tap Vogel-spiral disc blur at t, radius `r` in texture coordinates, taps clamped
// to the clip window lo..hi.
inline Rgba blurred(const CpuTexture& tex, V2 px, V2 t, V2 r, V2 lo, V2 hi) {
  const float phase = ign(px) * 6.28318530f;
  Rgba sum{};
  float weights = 0;
  for (int i = 0; i < 64; ++i) {
    const float rad = std::sqrt((static_cast<float>(i) + 0.5f) / 64);
    const float angle = static_cast<float>(i) * 2.39996323f + phase;
    const float w = std::exp(-2 * rad * rad);
    const V2 tap{std::clamp(t.x + std::cos(angle) * rad * r.x, lo.x, hi.x),
                 std::clamp(t.y + std::sin(angle) * rad * r.y, lo.y, hi.y)};
    const Rgba s = tex.sample(tap);
    for (int k = 0; k < 4; ++k) sum[k] += s[k] * w;
    weights += w;
  }
  for (float& v : sum) v /= weights;
  return sum;
}

}  // namespace vl_render::reference
