/*
 * Flattens a frame into one ordered vector of quads, in which later quads draw over earlier ones.
 * build_quads makes a QuadList for the call, which empties the caller's vector and then appends
 * the background, the layers in frame order and the transition on top. Quads go in through add(),
 * which sets the common defaults; its callers then overwrite just the fields their mode uses.
 * Several Params fields are shared between modes with different meanings, so a field can be read
 * only together with the mode.
 */
#include "quads.h"
#include "vl_core/overloaded.h"

#include <algorithm>
#include <cmath>

namespace vl_render {
namespace {

// These values go into Params::mode. The CPU blend in premultiplied_blend.cpp compares against its
// own constant 8, so kPremultiplied must keep that number.
enum Mode : std::uint32_t {
  kSolid = 0,
  kPicture = 1,
  kGradient = 2,
  kShadow = 3,
  kSprite = 4,
  kBlurRegion = 5,
  kDimHoles = 6,
  kClick = 7,
  kPremultiplied = 8,
};

std::array<float, 4> rect_of(const vl::Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// A source rectangle (x, y, w, h) as left, top, right, bottom.
std::array<float, 4> uv_of(const vl::Rect& r) {
  // The far edges are summed before narrowing to float: x 0.25 with width 0.5 gives a right edge
  // of 0.75.
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.width),
          static_cast<float>(r.y + r.height)};
}

std::array<float, 4> rgba(const Color& c) { return {c.red, c.green, c.blue, c.alpha}; }

// A texture's size, at least 1 (an empty handle counts as 1 x 1).
float width_of(const GpuTexture& t) { return t ? static_cast<float>(std::max(t.width(), 1u)) : 1.0f; }
float height_of(const GpuTexture& t) { return t ? static_cast<float>(std::max(t.height(), 1u)) : 1.0f; }

// Holds references to the frame, the inputs and the output vector, so it must not outlive them;
// build_quads keeps it for a single call.
class QuadList {
 public:
  QuadList(const Frame& frame, const QuadInputs& inputs, std::vector<QuadDraw>& out)
      : frame_(frame), inputs_(inputs), quads_(out) {
    quads_.clear();
    // An estimate, not a limit: one background quad, two for the transition and two per layer. A
    // screen with a shadow and a border adds four, and the vector then simply grows.
    quads_.reserve(2 * frame.layers.size() + 3);
  }

  // A quad with the defaults of every field, covering `dst`.
  QuadDraw& add(std::uint32_t mode, const std::array<float, 4>& dst, float radius = 0) {
    // The returned reference points into the vector, and the next add() may move its storage.
    // Callers therefore finish one quad before adding another.
    QuadDraw& q = quads_.emplace_back();
    q.texture = inputs_.white;
    q.lut = inputs_.identity_lut;
    q.params.out_size = {static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
    q.params.mode = mode;
    q.params.dst = dst;
    q.params.radius = radius;
    return q;
  }

  std::array<float, 4> full_frame() const {
    return {0, 0, static_cast<float>(frame_.width), static_cast<float>(frame_.height)};
  }

  // The quad keeps the layer's own rectangle; offset and blur travel in the params and do not
  // enlarge it. A blur under 0.5 is raised to 0.5 and a negative falloff to 0. Overlays pass their
  // opacity as the scale, so the shadow fades with them.
  void add_shadow(const std::optional<DropShadow>& shadow, const vl::Rect& dst, float radius,
                  float opacity_scale = 1) {
    if (!shadow) return;
    QuadDraw& q = add(kShadow, rect_of(dst), radius);
    q.params.color = rgba(shadow->color);
    q.params.grad_start = {shadow->offset.x, shadow->offset.y};
    q.params.blur = std::max(shadow->blur, 0.5f);
    q.params.alpha = shadow->opacity * opacity_scale;
    q.params.extra[0] = std::max(shadow->falloff, 0.0f);
  }

  // A background of kind None adds no quad, so the list may start with a layer or be empty.
  void add_background() {
    std::visit(vl::Overloaded{
                   [&](const FrameBackground::Solid& b) {
                     add(kSolid, full_frame()).params.color = rgba(b.color);
                   },
                   [&](const FrameBackground::Gradient& b) { add_gradient(b.gradient); },
                   [&](const FrameBackground::Image& b) { add_cover_image(b.texture); },
                   [&](const FrameBackground::None&) {},
               },
               frame_.background.kind);
  }

  void add_gradient(const LinearGradient& g) {
    QuadDraw& q = add(kGradient, full_frame());
    const std::size_t count = std::min<std::size_t>(g.stops.size(), kMaxStops);
    q.params.stop_count = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
      const ColorStop& s = g.stops[i];
      // The fourth component is the stop's position, not an alpha. Stops beyond kMaxStops are
      // dropped.
      q.params.stops[i] = {s.red, s.green, s.blue, s.position};
    }
    q.params.grad_start = {g.start.x, g.start.y};
    q.params.grad_end = {g.end.x, g.end.y};
  }

  // Scaled to cover the frame, centred, the overflowing sides cut.
  void add_cover_image(const GpuTexture& texture) {
    QuadDraw& q = add(kPicture, full_frame());
    q.texture = texture;
    const double w = frame_.width, h = frame_.height;
    const double tw = width_of(texture), th = height_of(texture);
    double s = std::max(w / tw, h / th);
    if (std::isnan(h / th)) s = w / tw;
    // The fractions of the texture that stay visible. A 1000 x 1000 image on a 1920 x 1080 frame
    // has s = 1.92, so fx = 1 and fy = 0.5625, and v runs from 0.21875 to 0.78125.
    const double fx = w / (tw * s), fy = h / (th * s);
    q.params.uv = {static_cast<float>((1 - fx) / 2), static_cast<float>((1 - fy) / 2),
                   static_cast<float>((1 + fx) / 2), static_cast<float>((1 + fy) / 2)};
  }

  void add_layer(const Layer& layer) {
    // There is no catch-all handler, so a new layer kind does not compile until it is handled
    // here.
    std::visit(vl::Overloaded{
                   [&](const Layer::Screen& l) { add_screen(l); },
                   [&](const Layer::Camera& l) { add_camera(l); },
                   [&](const Layer::Cursor& l) {
                     QuadDraw& q = add(kSprite, rect_of(l.dst));
                     q.texture = l.texture;
                     q.params.pivot = {l.pivot.x, l.pivot.y};
                     q.params.rotation = l.rotation;
                     q.params.alpha = l.opacity;
                   },
                   [&](const Layer::Solid& l) {
                     add_shadow(l.shadow, l.dst, l.radius);
                     add(kSolid, rect_of(l.dst), l.radius).params.color = rgba(l.color);
                   },
                   [&](const Layer::Mask& l) { add_mask(l); },
                   [&](const Layer::Click& l) { add_click(l); },
                   [&](const Layer::Overlay& l) { add_overlay(l); },
               },
               layer.kind);
  }

  void add_screen(const Layer::Screen& l) {
    add_shadow(l.shadow, l.dst, l.radius);
    QuadDraw& q = add(kPicture, rect_of(l.dst), l.radius);
    q.texture = l.texture;
    q.params.uv = uv_of(l.uv);
    if (!l.border || l.border->width <= 0) return;
    const double b = l.border->width;
    // The border is a solid quad over the picture's whole rectangle, so the picture is drawn once
    // more inside it.
    add(kSolid, rect_of(l.dst), l.radius).params.color = rgba(l.border->color);
    // The whole uv range is fitted into the inner rectangle, so the picture shrinks and is not
    // cropped. With a width of 100, a radius of 10 and a border of 4, the inner quad is 92 wide
    // with radius 6; a border wider than the radius gives square corners.
    const vl::Rect inner{l.dst.x + b, l.dst.y + b, l.dst.width - 2 * b, l.dst.height - 2 * b};
    QuadDraw& picture = add(kPicture, rect_of(inner), std::max(l.radius - l.border->width, 0.0f));
    picture.texture = l.texture;
    picture.params.uv = uv_of(l.uv);
  }

  void add_camera(const Layer::Camera& l) {
    add_shadow(l.shadow, l.dst, l.radius);
    QuadDraw& q = add(kPicture, rect_of(l.dst), l.radius);
    q.texture = l.texture;
    q.params.uv = uv_of(l.uv);
    q.params.mirror = l.mirror ? 1 : 0;
    // Without a grade, or with a neutral one, the grade fields keep their defaults and the
    // identity table stays bound, even if the layer has a lut.
    if (!l.grade || l.grade->is_neutral()) return;
    const CameraGrade& g = *l.grade;
    Params& p = q.params;
    p.grade = 1;
    p.grade_lift = {g.lift[0], g.lift[1], g.lift[2], 0};
    p.grade_gamma = {g.gamma[0], g.gamma[1], g.gamma[2], 1};
    p.grade_gain = {g.gain[0], g.gain[1], g.gain[2], 1};
    p.grade_offset = {g.offset[0], g.offset[1], g.offset[2], 0};
    p.grade_a = {g.temperature, g.tint, g.contrast, g.pivot};
    p.grade_b = {g.shadows, g.highlights, g.color_boost, g.saturation};
    p.grade_c = {g.hue_turns, g.lut_mix, g.grain, g.sharpen};
    // Table size, the size of one texel in texture coordinates, and the grain seed. With no lut
    // the size is given as 2.
    p.grade_d = {l.lut ? static_cast<float>(l.lut.size()) : 2.0f,
                 1 / width_of(l.texture), 1 / height_of(l.texture),
                 g.grain_seed};
    if (l.lut) q.lut = l.lut;
  }

  void add_mask(const Layer::Mask& l) {
    std::visit(vl::Overloaded{
                   [&](const Layer::Mask::Blur& m) {
                     QuadDraw& q = add(kBlurRegion, rect_of(m.dst), l.radius);
                     q.texture = m.texture;
                     q.params.uv = uv_of(m.uv);
                     q.params.color = rgba(m.tint);
                     // The blur becomes a fraction of the texture's size on each axis: 12 on a 480
                     // x 270 texture gives 0.025 across and about 0.044 down.
                     q.params.extra = {m.blur / width_of(m.texture),
                                       m.blur / height_of(m.texture),
                                       std::clamp(m.tint_amount, 0.0f, 1.0f), 0};
                     const std::array<float, 4> clip = uv_of(m.clip);
                     // The gradient points carry the clip rectangle here, as left, top and right,
                     // bottom.
                     q.params.grad_start = {clip[0], clip[1]};
                     q.params.grad_end = {clip[2], clip[3]};
                   },
                   [&](const Layer::Mask::Highlight& m) {
                     QuadDraw& q = add(kDimHoles, rect_of(m.dst), l.radius);
                     q.params.color = {0, 0, 0, m.dim};
                     const std::size_t count = std::min<std::size_t>(m.holes.size(), kMaxStops);
                     q.params.stop_count = static_cast<std::uint32_t>(count);
                     // Holes reuse the stop slots as x, y, width, height, unlike the clip above,
                     // which is stored as edges. Holes past kMaxStops are left out.
                     for (std::size_t i = 0; i < count; ++i) q.params.stops[i] = rect_of(m.holes[i]);
                   },
               },
               l.kind);
  }

  void add_click(const Layer::Click& l) {
    // Half the side of the square, with 2 to spare beyond the ring: radius 20 and ring width 3
    // give u = 25, a 50 x 50 quad.
    const float u = l.radius + l.ring_width + 2;
    QuadDraw& q = add(kClick, {l.center.x - u, l.center.y - u, 2 * u, 2 * u});
    q.params.color = rgba(l.fill);
    q.params.stops[0] = rgba(l.edge);
    q.params.extra = {l.radius, l.ring_width, 0, 0};
  }

  void add_overlay(const Layer::Overlay& l) {
    add_shadow(l.shadow, l.dst, l.radius, l.opacity);
    QuadDraw& q = add(kPremultiplied, rect_of(l.dst), l.radius);
    q.texture = l.texture;
    q.params.uv = uv_of(l.uv);
    q.params.alpha = l.opacity;
    // Up to 0.25 the overlay counts as sharp and `extra` keeps its default. A blurred overlay gets
    // no change bounds, so its whole area may change. The uv size must be positive because
    // visible_pixels divides by it.
    if (l.blur > 0.25f) {
      q.params.extra = {l.blur / static_cast<float>(std::max(l.dst.width, 1.0)),
                        l.blur / static_cast<float>(std::max(l.dst.height, 1.0)), 0, 0};
    } else if (l.visible && l.uv.width > 0 && l.uv.height > 0) {
      q.changes_within = visible_pixels(*l.visible, l);
      for (const vl::Rect& part : l.visible_rows) q.changes_in.push_back(visible_pixels(part, l));
    }
  }

  // Where a sharp overlay's visible part lands: a texel more on each side, for the texels
  // the filter blends in at its edge.
  static std::array<float, 4> visible_pixels(const vl::Rect& visible, const Layer::Overlay& l) {
    // A zero-sized box says that nothing changes; leaving the optional unset would say that
    // everything may.
    if (visible.width <= 0 || visible.height <= 0) return {0, 0, 0, 0};
    const double tx = 1.0 / width_of(l.texture), ty = 1.0 / height_of(l.texture);
    // Texture coordinates are mapped through uv onto dst. With a texture 100 wide, uv 0 to 1,
    // visible x 0.2 and width 0.5, and dst x 10 and width 200, x0 = 0.19 and x1 = 0.71, which
    // gives x 48 and width 104. The result is not clamped and can reach past dst.
    const double x0 = (visible.x - tx - l.uv.x) / l.uv.width;
    const double x1 = (visible.x + visible.width + tx - l.uv.x) / l.uv.width;
    const double y0 = (visible.y - ty - l.uv.y) / l.uv.height;
    const double y1 = (visible.y + visible.height + ty - l.uv.y) / l.uv.height;
    return {static_cast<float>(l.dst.x + x0 * l.dst.width), static_cast<float>(l.dst.y + y0 * l.dst.height),
            static_cast<float>((x1 - x0) * l.dst.width), static_cast<float>((y1 - y0) * l.dst.height)};
  }

  void add_transition() {
    if (!frame_.transition) return;
    const FrameTransition& t = *frame_.transition;
    const float o = std::clamp(t.progress, 0.0f, 1.0f);
    const GpuTexture& held = inputs_.held;
    // The held frame is used only if it is the one this transition names and has exactly the
    // frame's size, for example not after a resize. Otherwise black stands in for it.
    const bool held_usable = t.from && held && inputs_.held_id == *t.from &&
                             held.width() == std::max(frame_.width, 1u) &&
                             held.height() == std::max(frame_.height, 1u);
    auto held_quad = [&](float alpha) -> QuadDraw& {
      QuadDraw& q = add(kPremultiplied, full_frame());
      q.texture = held;
      q.params.alpha = alpha;
      return q;
    };
    auto black_quad = [&](float alpha) {
      QuadDraw& q = add(kSolid, full_frame());
      q.params.color = {0, 0, 0, 1};
      q.params.alpha = alpha;
    };
    switch (t.kind) {
      case 0:  // cross-fade
        // The old frame lies over the new one and fades out: at progress 0.25 it has alpha 0.75.
        held_usable ? void(held_quad(1 - o)) : black_quad(1 - o);
        return;
      case 1:  // fade through black
        if (!t.from) {
          black_quad(1 - o);
        } else if (o < 0.5f) {
          // The held frame at full alpha covers the new layers while black rises over it: progress
          // 0.25 gives black 0.5. Both halves meet at black 1 when progress is 0.5, so there is no
          // jump.
          if (held_usable) held_quad(1);
          black_quad(held_usable ? 2 * o : 1);
        } else {
          black_quad(2 * (1 - o));
        }
        return;
      default:  // blur
        if (!held_usable) {
          black_quad(1 - o);
          return;
        }
        QuadDraw& q = held_quad(1 - o);
        // The radius grows to 4% of the frame's height: at progress 0.5 and 1920 x 1080 it is 21.6
        // pixels, stored as 0.01125 across and 0.02 down.
        const float r = 0.04f * static_cast<float>(frame_.height) * o;
        q.params.extra = {r / static_cast<float>(std::max(frame_.width, 1u)),
                          r / static_cast<float>(std::max(frame_.height, 1u)), 0, 0};
        return;
    }
  }

 private:
  const Frame& frame_;
  const QuadInputs& inputs_;
  std::vector<QuadDraw>& quads_;
};

}  // namespace

void build_quads(const Frame& frame, const QuadInputs& inputs, std::vector<QuadDraw>& out) {
  QuadList list(frame, inputs, out);
  list.add_background();
  for (const Layer& layer : frame.layers) list.add_layer(layer);
  list.add_transition();
}

}  // namespace vl_render
