/*
 * Draws shapes and text through ImGui, or stores them as plain values. Colours stay premultiplied
 * until the last step on the drawing path, where col applies the fade and toolkit_color then
 * divides alpha out for ImGui. The recording path keeps its arguments unfaded and unconverted, and
 * copies borrowed points and text so that they outlive the call. Both paths measure text with
 * CalcTextSizeA when a font is at hand, so layout does not depend on the kind of painter.
 */
#include "ui/painter.h"

#include "vl_core/unicode.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace vorelle::ui {

namespace {
// The 0.5 makes the truncating cast round to nearest: 255 × 0.5 becomes 127.5 + 0.5 = 128. The
// clamp has to come before the cast, since converting an out-of-range float to a byte is
// undefined.
std::uint8_t channel_times(std::uint8_t v, float f) {
  return static_cast<std::uint8_t>(std::clamp(v * f + 0.5f, 0.0f, 255.0f));
}
float srgb_to_linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float linear_to_srgb(float v) { return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f; }
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

ImVec2 im(Vec2 v) { return ImVec2(v.x, v.y); }
}  // namespace

Rgba scaled(Rgba c, float f) {
  return {channel_times(c.r, f), channel_times(c.g, f), channel_times(c.b, f), channel_times(c.a, f)};
}

// Black to white at t = 0.5 gives 0.5 in linear light, which encodes to about 0.735 and so to byte
// 188; averaging the bytes directly would give 128.
Rgba mix_linear(Rgba off, Rgba on, float t) {
  auto mix = [t](std::uint8_t a, std::uint8_t b) {
    const float la = srgb_to_linear(a / 255.0f), lb = srgb_to_linear(b / 255.0f);
    return to_byte(linear_to_srgb((1 - t) * la + t * lb));
  };
  // Alpha is a coverage, not a light level, so it skips the sRGB curve.
  const float alpha = (1 - t) * (off.a / 255.0f) + t * (on.a / 255.0f);
  return {mix(off.r, on.r), mix(off.g, on.g), mix(off.b, on.b), to_byte(alpha)};
}

std::uint32_t toolkit_color(Rgba c) {
  // Alpha 0 would divide by zero below, and at 255 both forms are equal, so these two pass through
  // unchanged.
  if (c.a == 0 || c.a == 255) return IM_COL32(c.r, c.g, c.b, c.a);
  // Channel 64 at alpha 128 gives 127.5, rounded to 128. A channel above its alpha, such as 200 at
  // 100, gives 510 and is capped at 255, or it would spill into the next channel of the packed
  // word.
  auto straight = [&](std::uint8_t v) { return std::min(255u, unsigned(std::lround(v * 255.0 / c.a))); };
  return IM_COL32(straight(c.r), straight(c.g), straight(c.b), c.a);
}

ImVec4 style_color(Rgba c) { return ImGui::ColorConvertU32ToFloat4(toolkit_color(c)); }

// Only unpacks, with no division by alpha, so it is not the inverse of toolkit_color for
// translucent colours.
Rgba from_packed(std::uint32_t c) {
  auto ch = [c](int shift) { return static_cast<std::uint8_t>((c >> shift) & 0xff); };
  return {ch(IM_COL32_R_SHIFT), ch(IM_COL32_G_SHIFT), ch(IM_COL32_B_SHIFT), ch(IM_COL32_A_SHIFT)};
}

// ---- the toolkit's draw list

DrawListPainter::DrawListPainter(ImDrawList* list, ImFont* font, float fade)
    : list_(list), font_(font), fade_(fade) {}

// The fade scales alpha together with the colour, so the straight colour stays the same up to
// rounding and only its opacity drops.
std::uint32_t DrawListPainter::col(Rgba c) const { return toolkit_color(fade_ < 1 ? scaled(c, fade_) : c); }

void DrawListPainter::fill_rect(Rect r, float radius, Rgba c) {
  list_->AddRectFilled(im(r.min), im(r.max), col(c), radius);
}

void DrawListPainter::stroke_rect(Rect r, float radius, Rgba c, float width, StrokeAt at) {
  if (at == StrokeAt::Inside) {
    // The stroke straddles the path it is given, so the path moves in by half the width: 0..100
    // with width 2 and radius 10 becomes 1..99 with radius 9.
    const float h = width / 2;
    r = Rect{{r.min.x + h, r.min.y + h}, {r.max.x - h, r.max.y - h}};
    radius = std::max(0.0f, radius - h);
  }
  list_->AddRect(im(r.min), im(r.max), col(c), radius, 0, width);
}

void DrawListPainter::fill_circle(Vec2 centre, float radius, Rgba c) {
  list_->AddCircleFilled(im(centre), radius, col(c));
}

void DrawListPainter::stroke_circle(Vec2 centre, float radius, Rgba c, float width) {
  list_->AddCircle(im(centre), radius, col(c), 0, width);
}

void DrawListPainter::line(Vec2 a, Vec2 b, Rgba c, float width) {
  list_->AddLine(im(a), im(b), col(c), width);
}

void DrawListPainter::path(std::span<const Vec2> points, bool closed, Rgba c, float width) {
  std::vector<ImVec2> pts(points.size());
  std::transform(points.begin(), points.end(), pts.begin(), im);
  list_->AddPolyline(pts.data(), static_cast<int>(pts.size()), col(c),
                     closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
}

// The points must form a convex outline; a concave shape seen from a centre point belongs in
// fill_fan.
void DrawListPainter::fill_convex(std::span<const Vec2> points, Rgba c) {
  std::vector<ImVec2> pts(points.size());
  std::transform(points.begin(), points.end(), pts.begin(), im);
  list_->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col(c));
}

void DrawListPainter::fill_fan(Vec2 centre, std::span<const Vec2> ring, Rgba c) {
  if (ring.size() < 2) return;
  // One mesh: the centre, then the ring; one triangle per ring point.
  const int n = static_cast<int>(ring.size());
  const ImU32 fill = col(c);
  const ImVec2 uv = list_->_Data->TexUvWhitePixel;
  // The counts must match the writes below exactly: a ring of 4 takes 12 indices and 5 vertices.
  // ImGui adds no anti-aliased fringe to primitives written this way.
  list_->PrimReserve(n * 3, n + 1);
  // Read after PrimReserve, which may start a new vertex offset and reset the index, and before
  // PrimWriteVtx, which advances it.
  const auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
  list_->PrimWriteVtx(im(centre), uv, fill);
  for (const Vec2& p : ring) list_->PrimWriteVtx(im(p), uv, fill);
  for (int k = 0; k < n; ++k) {
    list_->PrimWriteIdx(base);
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + k));
    // The modulo closes the fan: with 4 ring points the last triangle is base, base + 4, base + 1.
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (k + 1) % n));
  }
}

void DrawListPainter::text(Vec2 at, float size, Rgba c, std::string_view s, std::optional<Rect> clip,
                           float wrap_width) {
  // Same font choice as in measure_text, so measured and drawn sizes agree. The end pointer is
  // passed along because a string_view need not end in a null.
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const ImVec4 cr = clip ? ImVec4(clip->min.x, clip->min.y, clip->max.x, clip->max.y) : ImVec4();
  list_->AddText(font, size, im(at), col(c), s.data(), s.data() + s.size(), wrap_width, clip ? &cr : nullptr);
}

Vec2 DrawListPainter::measure_text(float size, std::string_view s, float wrap_width) const {
  ImFont* font = font_ ? font_ : ImGui::GetFont();
  const ImVec2 v = font->CalcTextSizeA(size, FLT_MAX, wrap_width, s.data(), s.data() + s.size());
  return {v.x, v.y};
}

// ---- recording

void RecordingPainter::fill_rect(Rect r, float radius, Rgba c) { shapes.push_back(shape::FillRect{r, radius, c}); }
void RecordingPainter::stroke_rect(Rect r, float radius, Rgba c, float width, StrokeAt at) {
  shapes.push_back(shape::StrokeRect{r, radius, c, width, at});
}
void RecordingPainter::fill_circle(Vec2 centre, float radius, Rgba c) {
  shapes.push_back(shape::FillCircle{centre, radius, c});
}
void RecordingPainter::stroke_circle(Vec2 centre, float radius, Rgba c, float width) {
  shapes.push_back(shape::StrokeCircle{centre, radius, c, width});
}
void RecordingPainter::line(Vec2 a, Vec2 b, Rgba c, float width) { shapes.push_back(shape::Line{a, b, c, width}); }
void RecordingPainter::path(std::span<const Vec2> points, bool closed, Rgba c, float width) {
  shapes.push_back(shape::Path{{points.begin(), points.end()}, closed, c, width});
}
void RecordingPainter::fill_convex(std::span<const Vec2> points, Rgba c) {
  shapes.push_back(shape::FillConvex{{points.begin(), points.end()}, c});
}
void RecordingPainter::fill_fan(Vec2 centre, std::span<const Vec2> ring, Rgba c) {
  shapes.push_back(shape::FillFan{centre, {ring.begin(), ring.end()}, c});
}
void RecordingPainter::text(Vec2 at, float size, Rgba c, std::string_view s, std::optional<Rect> clip,
                            float wrap_width) {
  shapes.push_back(shape::Text{at, size, c, std::string(s), clip, wrap_width});
}
// Borrows the measuring rule of a temporary recorder, so the two painters cannot drift apart.
Vec2 NullPainter::measure_text(float size, std::string_view s, float wrap_width) const {
  return RecordingPainter().measure_text(size, s, wrap_width);
}

Vec2 RecordingPainter::measure_text(float size, std::string_view s, float wrap_width) const {
  // The context is tested first because GetFont reads from it.
  if (ImGui::GetCurrentContext() && ImGui::GetFont()) {
    const ImVec2 v = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, wrap_width, s.data(), s.data() + s.size());
    return {v.x, v.y};
  }
  // Counts code points, not bytes: five letters at size 14 measure 35 by 14 even when one is
  // accented. The wrap width plays no part here.
  return {size * 0.5f * static_cast<float>(vl::unicode::scalar_count(s)), size};
}

}  // namespace vorelle::ui
