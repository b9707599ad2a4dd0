#pragma once
// One output picture as the scene builders describe it: a size, a background, an ordered
// list of layers (the first at the bottom) and an optional transition. Plain values, filled
// fresh for every frame; textures and lookup tables are shared, never copied.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "vl_core/geometry.h"
#include "vl_render/camera_grade.h"
#include "vl_render/color.h"
#include "vl_render/gpu.h"

namespace vl_render {

// Destinations: output pixels from the top-left corner, y downwards. Sources: fractions 0..1
// of the texture, from (x, y) to (x + width, y + height).
struct FramePoint {
  float x = 0, y = 0;
  friend bool operator==(const FramePoint&, const FramePoint&) = default;
};

struct ColorStop {
  float red = 0, green = 0, blue = 0;
  float alpha = 1;  // carried, not drawn: a gradient background is opaque
  float position = 0;
  friend bool operator==(const ColorStop&, const ColorStop&) = default;
};

// Up to 8 stops are drawn; start and end are fractions of the frame's width and height.
struct LinearGradient {
  std::vector<ColorStop> stops;
  FramePoint start;
  FramePoint end;
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct DropShadow {
  Color color;
  FramePoint offset;  // shift of the shadow body, pixels
  float blur = 0;     // feather radius; below 0.5 drawn as 0.5
  float opacity = 0;
  float falloff = 0;  // above 0: directional shadow fading over this many pixels
  friend bool operator==(const DropShadow&, const DropShadow&) = default;
};

// A band of colour along the inside of a screen layer; width 0 or less draws none.
struct Border {
  float width = 0;
  Color color;
  friend bool operator==(const Border&, const Border&) = default;
};

struct FrameBackground {
  struct Solid {
    Color color;
    friend bool operator==(const Solid&, const Solid&) = default;
  };
  struct Gradient {
    LinearGradient gradient;
    friend bool operator==(const Gradient&, const Gradient&) = default;
  };
  // Covers the frame, centred, cut where it overflows; its alpha is ignored.
  struct Image {
    GpuTexture texture;
    friend bool operator==(const Image&, const Image&) = default;
  };
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };
  std::variant<Solid, Gradient, Image, None> kind = None{};
  friend bool operator==(const FrameBackground&, const FrameBackground&) = default;
};

struct Layer {
  // The screen recording, drawn opaque.
  struct Screen {
    GpuTexture texture;
    vl::Rect uv;
    vl::Rect dst;
    float radius = 0;
    std::optional<DropShadow> shadow;
    std::optional<Border> border;
    friend bool operator==(const Screen&, const Screen&) = default;
  };
  // The camera picture, drawn opaque, optionally graded.
  struct Camera {
    GpuTexture texture;
    vl::Rect uv;
    vl::Rect dst;
    float radius = 0;
    bool mirror = false;
    std::optional<DropShadow> shadow;
    std::optional<CameraGrade> grade;
    GpuLut lut;  // empty: none; bound only while the grade is drawn
    friend bool operator==(const Camera&, const Camera&) = default;
  };
  // A premultiplied sprite that may turn about a pivot (cursor, caption, keystroke badge).
  struct Cursor {
    GpuTexture texture;
    vl::Rect dst;
    FramePoint pivot;
    float rotation = 0;  // radians, clockwise
    float opacity = 1;
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  struct Solid {
    vl::Rect dst;
    Color color;
    float radius = 0;
    std::optional<DropShadow> shadow;
    friend bool operator==(const Solid&, const Solid&) = default;
  };
  struct Mask {
    // Blurs `uv` of the picture into `dst`, never sampling beyond `clip`.
    struct Blur {
      GpuTexture texture;
      vl::Rect uv;
      vl::Rect clip;
      vl::Rect dst;
      float blur = 0;  // texture pixels
      Color tint;
      float tint_amount = 0;  // 0 keeps the blurred picture, 1 replaces it by the tint
      friend bool operator==(const Blur&, const Blur&) = default;
    };
    // Darkens `dst` by black of opacity `dim`, except in the first 8 holes.
    struct Highlight {
      vl::Rect dst;
      float dim = 0;
      std::vector<vl::Rect> holes;
      friend bool operator==(const Highlight&, const Highlight&) = default;
    };
    float radius = 0;
    std::variant<Blur, Highlight> kind;
    friend bool operator==(const Mask&, const Mask&) = default;
  };
  // A filled disc with an optional ring on its edge.
  struct Click {
    FramePoint center;
    float radius = 0;
    float ring_width = 0;  // half-width of the ring; 0 or less draws none
    Color fill;
    Color edge;
    friend bool operator==(const Click&, const Click&) = default;
  };
  // A premultiplied picture (titles, images and videos over the recording).
  struct Overlay {
    GpuTexture texture;
    vl::Rect uv;
    vl::Rect dst;
    float radius = 0;
    float opacity = 1;  // also scales the shadow
    float blur = 0;     // output pixels; 0.25 or less draws sharp
    std::optional<DropShadow> shadow;
    // The part of the texture (fractions of its size) outside of which it is fully transparent,
    // where known: a sharp overlay is drawn only over it.
    std::optional<vl::Rect> visible;
    // Within `visible`, the only parts that are not fully transparent (its lines of text, say),
    // where known: a sharp overlay is drawn only over them.
    std::vector<vl::Rect> visible_rows{};
    friend bool operator==(const Overlay&, const Overlay&) = default;
  };

  std::variant<Screen, Camera, Cursor, Solid, Mask, Click, Overlay> kind;
  friend bool operator==(const Layer&, const Layer&) = default;
};

struct FrameTransition {
  std::optional<std::uint64_t> from;  // hold_id of the frame to blend from
  float progress = 0;                 // 0..1, clamped when drawn
  std::uint8_t kind = 0;              // 0 cross-fade, 1 fade through black, 2 and above blur
  friend bool operator==(const FrameTransition&, const FrameTransition&) = default;
};

struct Frame {
  std::optional<std::uint64_t> hold_id;  // keep a copy of the finished frame under this id
  std::optional<FrameTransition> transition;
  std::vector<Layer> layers;
  FrameBackground background;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace vl_render
