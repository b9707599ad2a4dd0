#pragma once
// The painter the widget kit and the vector icons draw with: rounded rectangles, circles,
// lines, paths, convex fills, triangle fans and one-line text, in premultiplied 8-bit colours.
// `DrawListPainter` paints into the toolkit's draw list (converting each colour to the
// toolkit's straight form); `RecordingPainter` keeps the shapes in order for tests.

#include "ui/interact.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct ImDrawList;
struct ImFont;
struct ImVec4;

namespace vorelle::ui {

// A colour with premultiplied alpha, 8 bits a channel.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

inline constexpr Rgba kOpaqueWhite{255, 255, 255, 255};
inline constexpr Rgba kOpaqueBlack{0, 0, 0, 255};

// Colour × f: each channel × f + 0.5, clamped to 0..255, truncated.
Rgba scaled(Rgba c, float f);
// (1 − t) × off + t × on, mixed in linear light (sRGB decoded per channel, alpha as it is).
Rgba mix_linear(Rgba off, Rgba on, float t);
// The toolkit's packed straight-alpha colour of a premultiplied colour.
std::uint32_t toolkit_color(Rgba c);
// The same as the toolkit's style colours take it (float channels), for PushStyleColor.
ImVec4 style_color(Rgba c);
// The premultiplied colour of a packed colour taken as premultiplied (the palette's packing).
Rgba from_packed(std::uint32_t c);

// Where a rectangle's outline lies.
enum class StrokeAt : std::uint8_t { Centred, Inside };

class Painter {
 public:
  virtual ~Painter() = default;
  virtual void fill_rect(Rect r, float radius, Rgba c) = 0;
  virtual void stroke_rect(Rect r, float radius, Rgba c, float width, StrokeAt at = StrokeAt::Centred) = 0;
  virtual void fill_circle(Vec2 centre, float radius, Rgba c) = 0;
  virtual void stroke_circle(Vec2 centre, float radius, Rgba c, float width) = 0;
  virtual void line(Vec2 a, Vec2 b, Rgba c, float width) = 0;
  virtual void path(std::span<const Vec2> points, bool closed, Rgba c, float width) = 0;
  virtual void fill_convex(std::span<const Vec2> points, Rgba c) = 0;
  // Triangle k joins `centre`, ring[k] and ring[k + 1], the last closing on ring[0].
  virtual void fill_fan(Vec2 centre, std::span<const Vec2> ring, Rgba c) = 0;
  // Text at `size` points with its top-left corner at `at`, cut at `clip`; one line unless a
  // wrap width (> 0) is given.
  virtual void text(Vec2 at, float size, Rgba c, std::string_view s, std::optional<Rect> clip = std::nullopt,
                    float wrap_width = 0) = 0;
  virtual Vec2 measure_text(float size, std::string_view s, float wrap_width = 0) const = 0;
  // False for a painter that draws nothing: callers may skip what only places their paint.
  virtual bool paints() const { return true; }
};

class DrawListPainter final : public Painter {
 public:
  // `font` null: the toolkit's current font. Every colour is faded × `fade` (a disabled area).
  explicit DrawListPainter(ImDrawList* list, ImFont* font = nullptr, float fade = 1.0f);
  void fill_rect(Rect r, float radius, Rgba c) override;
  void stroke_rect(Rect r, float radius, Rgba c, float width, StrokeAt at) override;
  void fill_circle(Vec2 centre, float radius, Rgba c) override;
  void stroke_circle(Vec2 centre, float radius, Rgba c, float width) override;
  void line(Vec2 a, Vec2 b, Rgba c, float width) override;
  void path(std::span<const Vec2> points, bool closed, Rgba c, float width) override;
  void fill_convex(std::span<const Vec2> points, Rgba c) override;
  void fill_fan(Vec2 centre, std::span<const Vec2> ring, Rgba c) override;
  void text(Vec2 at, float size, Rgba c, std::string_view s, std::optional<Rect> clip, float wrap_width) override;
  Vec2 measure_text(float size, std::string_view s, float wrap_width) const override;

 private:
  std::uint32_t col(Rgba c) const;
  ImDrawList* list_;
  ImFont* font_;
  float fade_;
};

namespace shape {
struct FillRect { Rect rect; float radius; Rgba color; };
struct StrokeRect { Rect rect; float radius; Rgba color; float width; StrokeAt at; };
struct FillCircle { Vec2 centre; float radius; Rgba color; };
struct StrokeCircle { Vec2 centre; float radius; Rgba color; float width; };
struct Line { Vec2 a, b; Rgba color; float width; };
struct Path { std::vector<Vec2> points; bool closed; Rgba color; float width; };
struct FillConvex { std::vector<Vec2> points; Rgba color; };
struct FillFan { Vec2 centre; std::vector<Vec2> ring; Rgba color; };
struct Text { Vec2 at; float size; Rgba color; std::string text; std::optional<Rect> clip; float wrap_width; };
}  // namespace shape

using Shape = std::variant<shape::FillRect, shape::StrokeRect, shape::FillCircle, shape::StrokeCircle, shape::Line,
                           shape::Path, shape::FillConvex, shape::FillFan, shape::Text>;

// Paints nothing; text measures as the toolkit's font does, so layout stays the same (a frame
// that appends a kept draw span instead of painting).
class NullPainter final : public Painter {
 public:
  void fill_rect(Rect, float, Rgba) override {}
  void stroke_rect(Rect, float, Rgba, float, StrokeAt) override {}
  void fill_circle(Vec2, float, Rgba) override {}
  void stroke_circle(Vec2, float, Rgba, float) override {}
  void line(Vec2, Vec2, Rgba, float) override {}
  void path(std::span<const Vec2>, bool, Rgba, float) override {}
  void fill_convex(std::span<const Vec2>, Rgba) override {}
  void fill_fan(Vec2, std::span<const Vec2>, Rgba) override {}
  void text(Vec2, float, Rgba, std::string_view, std::optional<Rect>, float) override {}
  Vec2 measure_text(float size, std::string_view s, float wrap_width) const override;
  bool paints() const override { return false; }
};

// Keeps every shape in order. Text measures as the toolkit's font would inside a frame, else
// `size` × 0.5 a code point wide and `size` high (one line).
class RecordingPainter final : public Painter {
 public:
  void fill_rect(Rect r, float radius, Rgba c) override;
  void stroke_rect(Rect r, float radius, Rgba c, float width, StrokeAt at) override;
  void fill_circle(Vec2 centre, float radius, Rgba c) override;
  void stroke_circle(Vec2 centre, float radius, Rgba c, float width) override;
  void line(Vec2 a, Vec2 b, Rgba c, float width) override;
  void path(std::span<const Vec2> points, bool closed, Rgba c, float width) override;
  void fill_convex(std::span<const Vec2> points, Rgba c) override;
  void fill_fan(Vec2 centre, std::span<const Vec2> ring, Rgba c) override;
  void text(Vec2 at, float size, Rgba c, std::string_view s, std::optional<Rect> clip, float wrap_width) override;
  Vec2 measure_text(float size, std::string_view s, float wrap_width) const override;

  std::vector<Shape> shapes;

  template <class S>
  std::vector<S> all() const {
    std::vector<S> out;
    for (const Shape& s : shapes)
      if (const S* x = std::get_if<S>(&s)) out.push_back(*x);
    return out;
  }
};

}  // namespace vorelle::ui
