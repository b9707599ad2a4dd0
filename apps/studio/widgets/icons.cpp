/*
 * Paints icons from line drawings held in a constant table. paint_icon turns the icon into an
 * index, sets up a pen for the target rectangle and calls that entry's function, which issues its
 * shapes through the pen. Drawings use a frame with its centre at (0, 0), where 1 is half the
 * rectangle's shorter side and y grows downwards, so positions scale with the icon while stroke
 * widths and corner radii do not. Nothing is kept between calls: the curves are computed anew for
 * each painting.
 */
#include "widgets/icon.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace vorelle::widgets {

// Both ends are offsets from `centre` in multiples of `unit`; `width` is passed on unscaled. With
// centre (10, 10) and unit 8, x1 = -0.5 lands at x = 6.
void icon_line(ui::Painter& painter, ui::Vec2 centre, float unit, ui::Rgba color, float width, float x1, float y1,
               float x2, float y2) {
  painter.line({centre.x + unit * x1, centre.y + unit * y1}, {centre.x + unit * x2, centre.y + unit * y2}, color, width);
}

namespace {

constexpr float kPi = 3.14159265f;  // single precision, as the curves are specified
constexpr float kStroke = 1.6f;

using P = ui::Vec2;  // a point of the drawing frame

// Draws in the frame of one rectangle. `mirror` negates every x (the redo arrow).
class Pen {
 public:
  Pen(ui::Painter& p, ui::Rect r, ui::Rgba color) : p_(p), c_(r.center()), color_(color) {
    // Half the shorter side keeps a drawing undistorted and centred in an oblong rectangle: 24 by
    // 16 gives 8, so x = 0.9 lies 7.2 right of the centre. An inverted rectangle gives 0, which
    // collapses the scaled positions onto the centre instead of turning the drawing over.
    s_ = std::max(0.0f, std::min(r.width(), r.height()) / 2);
  }
  // Read at each call, so a drawing has to set it before its first shape.
  bool mirror = false;

  ui::Vec2 at(P q) const { return {c_.x + s_ * (mirror ? -q.x : q.x), c_.y + s_ * q.y}; }

  // Goes through icon_line, which knows nothing of mirroring, so the sign is applied to both ends
  // here. Points that had already gone through at() would be mirrored and scaled twice.
  void line(P a, P b, float width = kStroke) {
    const float sx = mirror ? -1.0f : 1.0f;
    icon_line(p_, c_, s_, color_, width, sx * a.x, a.y, sx * b.x, b.y);
  }
  // Consecutive segments, each its own shape.
  void lines(std::initializer_list<P> pts) {
    // Needs at least one point, because the loop looks one ahead of its position before comparing
    // with the end. Four points give three segments, one point gives none.
    for (auto it = pts.begin(); it + 1 != pts.end(); ++it) line(*it, *(it + 1));
  }
  void rect(P a, P b, float radius) { p_.stroke_rect(box(a, b), radius, color_, kStroke); }
  void filled_rect(P a, P b, float radius) { p_.fill_rect(box(a, b), radius, color_); }
  // `k` is a fraction of the frame, so the radius shrinks with the icon, unlike that of dot_pt,
  // which stays the same at every size.
  void circle(P q, float k) { p_.stroke_circle(at(q), k * s_, color_, kStroke); }
  void dot(P q, float k) { p_.fill_circle(at(q), k * s_, color_); }
  void dot_pt(P q, float points) { p_.fill_circle(at(q), points, color_); }
  void polygon(const std::vector<P>& pts, float width = kStroke) { p_.path(map(pts), true, color_, width); }
  void polyline(const std::vector<P>& pts) { p_.path(map(pts), false, color_, kStroke); }
  // Only for convex outlines; the table passes triangles.
  void filled_polygon(const std::vector<P>& pts) { p_.fill_convex(map(pts), color_); }
  // Fills between a centre and a ring, which allows an outline with a dent as long as straight
  // lines from the centre reach the ring without leaving the shape.
  void fan(P centre, const std::vector<P>& ring) { p_.fill_fan(at(centre), map(ring), color_); }
  ui::Rgba color() const { return color_; }

 private:
  // Mirroring swaps left and right, so the corners are sorted again: x from -0.9 to 0.25 becomes
  // 0.9 and -0.25, and the box must still start at the smaller one.
  ui::Rect box(P a, P b) const {
    const ui::Vec2 u = at(a), v = at(b);
    return {{std::min(u.x, v.x), std::min(u.y, v.y)}, {std::max(u.x, v.x), std::max(u.y, v.y)}};
  }
  std::vector<ui::Vec2> map(const std::vector<P>& pts) const {
    std::vector<ui::Vec2> out;
    out.reserve(pts.size());
    for (const P& q : pts) out.push_back(at(q));
    return out;
  }
  ui::Painter& p_;
  ui::Vec2 c_;
  float s_ = 0;
  ui::Rgba color_;
};

// The curves, evaluated in 32-bit floats in increasing k.
std::vector<P> undo_arc() {
  // Half a circle of radius 0.55 about (0.05, 0.15), from (-0.5, 0.15) over the top at (0.05,
  // -0.4) to (0.6, 0.15). undo() attaches the arrowhead and the tail at these two ends, so the
  // numbers have to change together.
  std::vector<P> pts;
  for (int k = 0; k <= 16; ++k) {
    const float a = static_cast<float>(k) * kPi / 16.0f;
    pts.push_back({0.05f - 0.55f * std::cos(a), 0.15f - 0.55f * std::sin(a)});
  }
  return pts;
}
// Runs from (-0.6, -0.05) down through (0, 0.5) to (0.6, -0.05); the lowest point is where the
// icon's stand begins.
std::vector<P> microphone_cup() {
  std::vector<P> pts;
  for (int k = 0; k <= 12; ++k) {
    const float a = static_cast<float>(k) * kPi / 12.0f;
    pts.push_back({-0.6f * std::cos(a), -0.05f + 0.55f * std::sin(a)});
  }
  return pts;
}
// Covers about 308 degrees at radius 0.72, clockwise on screen from roughly (0.18, -0.70), which
// leaves a gap of about 52 degrees just left of the top.
std::vector<P> restart_arc() {
  std::vector<P> pts;
  for (int k = 0; k <= 28; ++k) {
    const float t = -1.3207964f + static_cast<float>(k) * 5.3831854f / 28.0f;
    pts.push_back({0.72f * std::cos(t), 0.72f * std::sin(t)});
  }
  return pts;
}
// A parabola: t runs from -0.35 to 0.35 and q from -1 to 1, so the ends sit at y = 0.25 and the
// middle at 0.45, which is lower on screen.
std::vector<P> smile() {
  std::vector<P> pts;
  for (int k = 0; k <= 8; ++k) {
    const float t = -0.35f + static_cast<float>(k) * 0.0875f;
    const float q = t / 0.35f;
    pts.push_back({t, 0.25f + 0.2f * (1.0f - q * q)});
  }
  return pts;
}
// k stops at 47 because the polygon closes itself; a point for k = 48 would repeat the first. The
// curve starts at (0.95, 0), crosses the centre at k = 12 and k = 36, and reaches (-0.95, 0) at k
// = 24.
std::vector<P> lemniscate() {
  std::vector<P> pts;
  for (int k = 0; k < 48; ++k) {
    const float t = static_cast<float>(k) * 2.0f * kPi / 48.0f;
    const float sn = std::sin(t), cs = std::cos(t), d = 1.0f + sn * sn;
    pts.push_back({0.95f * cs / d, 1.15f * sn * cs / d});
  }
  return pts;
}
// The minus before the bracket turns the curve upright for a y axis that points down. At k = 0 the
// notch is at y = -0.1 - 5/17, about -0.39, and at k = 24 the tip is at -0.1 + 17/17 = 0.9.
// Dividing by 17 keeps x within about 0.94 of the centre.
std::vector<P> heart() {
  std::vector<P> pts;
  for (int k = 0; k < 48; ++k) {
    const float t = static_cast<float>(k) * 2.0f * kPi / 48.0f;
    const float sn = std::sin(t);
    pts.push_back({16.0f * sn * sn * sn / 17.0f,
                   -0.1f - (13.0f * std::cos(t) - 5.0f * std::cos(2.0f * t) - 2.0f * std::cos(3.0f * t) -
                            std::cos(4.0f * t)) / 17.0f});
  }
  return pts;
}

// Also draws Redo through a mirrored pen, so every shape in it has to honour `mirror`.
void undo(Pen& d) {
  d.polyline(undo_arc());
  d.line({0.6f, 0.15f}, {0.6f, 0.6f});
  d.line({-0.5f, 0.15f}, {-0.78f, -0.13f});
  d.line({-0.5f, 0.15f}, {-0.22f, -0.13f});
}
void phone(Pen& d) {
  d.rect({-0.5f, -0.9f}, {0.5f, 0.9f}, 4);
  d.line({-0.15f, 0.65f}, {0.15f, 0.65f});
}
// A lens with a minus in it; ZoomIn adds the upright stroke. The handle starts about 0.57 from the
// lens centre, just outside the 0.55 rim.
void zoom_glass(Pen& d) {
  d.circle({-0.2f, -0.2f}, 0.55f);
  d.line({0.2f, 0.2f}, {0.75f, 0.75f});
  d.line({-0.5f, -0.2f}, {0.1f, -0.2f});
}
void sparkle(Pen& d) {
  d.line({0, -0.9f}, {0, 0.9f});
  d.line({-0.9f, 0}, {0.9f, 0});
  d.line({-0.5f, -0.5f}, {0.5f, 0.5f});
  d.line({-0.5f, 0.5f}, {0.5f, -0.5f});
  d.dot({0, 0}, 0.22f);
}
void keyboard(Pen& d) {
  d.rect({-0.9f, -0.55f}, {0.9f, 0.55f}, 3);
  for (float x : {-0.6f, -0.2f, 0.2f, 0.6f}) d.dot_pt({x, -0.2f}, 1.2f);
  d.line({-0.45f, 0.25f}, {0.45f, 0.25f});
}

// Each icon's name, as the enumeration spells it, and its drawing; in the enumeration's order.
struct IconDrawing {
  const char* name;
  // A plain function pointer, so the lambdas in the table may not capture anything.
  void (*draw)(Pen& d);
};
// The icon's numeric value is the index. Swapping two rows still compiles but gives both icons the
// wrong name and picture.
constexpr IconDrawing kIcons[] = {
    {"Display",
     [](Pen& d) {
       d.rect({-0.9f, -0.7f}, {0.9f, 0.45f}, 2);
       d.line({0, 0.45f}, {0, 0.85f});
       d.line({-0.35f, 0.85f}, {0.35f, 0.85f});
     }},
    {"Window",
     [](Pen& d) {
       d.rect({-0.9f, -0.75f}, {0.9f, 0.75f}, 3);
       d.line({-0.9f, -0.3f}, {0.9f, -0.3f});
       d.dot_pt({-0.6f, -0.52f}, 1.2f);
       d.dot_pt({-0.35f, -0.52f}, 1.2f);
     }},
    {"Area",
     [](Pen& d) {
       for (const P corner : {P{-0.9f, -0.9f}, P{0.9f, -0.9f}, P{-0.9f, 0.9f}, P{0.9f, 0.9f}}) {
         const float dx = corner.x < 0 ? 0.3f : -0.3f, dy = corner.y < 0 ? 0.3f : -0.3f;
         d.line(corner, {corner.x + dx, corner.y});
         d.line(corner, {corner.x, corner.y + dy});
       }
       d.line({-0.2f, -0.9f}, {0.2f, -0.9f});
       d.line({-0.2f, 0.9f}, {0.2f, 0.9f});
       d.line({-0.9f, -0.2f}, {-0.9f, 0.2f});
       d.line({0.9f, -0.2f}, {0.9f, 0.2f});
     }},
    {"Phone", phone},
    {"Crop",
     [](Pen& d) {
       d.lines({{-0.5f, -0.9f}, {-0.5f, 0.5f}, {0.9f, 0.5f}});
       d.lines({{-0.9f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.9f}});
     }},
    {"Format",
     [](Pen& d) {
       d.rect({-0.9f, -0.6f}, {0.9f, 0.6f}, 2);
       d.line({0.2f, -0.6f}, {0.2f, 0.6f});
     }},
    {"Undo", undo},
    {"Redo",
     [](Pen& d) {
       // The pen serves one painting, so the flag needs no reset. The arrowhead moves from x =
       // -0.5 to 0.5.
       d.mirror = true;
       undo(d);
     }},
    {"ChevronDown", [](Pen& d) { d.lines({{-0.6f, -0.3f}, {0, 0.3f}, {0.6f, -0.3f}}); }},
    {"Close",
     [](Pen& d) {
       d.line({-0.6f, -0.6f}, {0.6f, 0.6f});
       d.line({-0.6f, 0.6f}, {0.6f, -0.6f});
     }},
    {"Camera",
     [](Pen& d) {
       d.rect({-0.9f, -0.55f}, {0.9f, 0.65f}, 3);
       d.lines({{-0.35f, -0.55f}, {-0.2f, -0.85f}, {0.2f, -0.85f}, {0.35f, -0.55f}});
       d.circle({0, 0.07f}, 0.32f);
     }},
    {"Microphone",
     [](Pen& d) {
       d.rect({-0.3f, -0.9f}, {0.3f, 0.2f}, 6);
       d.polyline(microphone_cup());
       d.line({0, 0.5f}, {0, 0.9f});
       d.line({-0.35f, 0.9f}, {0.35f, 0.9f});
     }},
    {"Pause",
     [](Pen& d) {
       d.filled_rect({-0.6f, -0.7f}, {-0.2f, 0.7f}, 1);
       d.filled_rect({0.2f, -0.7f}, {0.6f, 0.7f}, 1);
     }},
    {"Play", [](Pen& d) { d.filled_polygon({{-0.5f, -0.7f}, {0.7f, 0}, {-0.5f, 0.7f}}); }},
    {"Flag",
     [](Pen& d) {
       d.line({-0.6f, -0.8f}, {-0.6f, 0.9f});
       d.filled_polygon({{-0.6f, -0.8f}, {0.7f, -0.5f}, {-0.6f, -0.1f}});
     }},
    {"Chapters",
     [](Pen& d) {
       d.rect({-0.9f, -0.8f}, {0.9f, 0.3f}, 3);
       d.filled_polygon({{-0.18f, -0.5f}, {0.27f, -0.25f}, {-0.18f, 0}});
       d.line({-0.9f, 0.75f}, {-0.38f, 0.75f});
       d.line({-0.18f, 0.75f}, {0.3f, 0.75f});
       d.line({0.5f, 0.75f}, {0.9f, 0.75f});
     }},
    {"Restart",
     [](Pen& d) {
       d.polyline(restart_arc());
       d.line({0.05f, -0.95f}, {0.35f, -0.62f});
       d.line({0.05f, -0.3f}, {0.35f, -0.62f});
     }},
    {"ZoomIn",
     [](Pen& d) {
       zoom_glass(d);
       d.line({-0.2f, -0.5f}, {-0.2f, 0.1f});
     }},
    {"ZoomOut", zoom_glass},
    {"Sparkle", sparkle},
    {"BlurMask",
     [](Pen& d) {
       d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
       d.line({-0.7f, -0.4f}, {-0.4f, 0.4f});
       d.line({-0.25f, -0.4f}, {0.05f, 0.4f});
       d.line({0.2f, -0.4f}, {0.5f, 0.4f});
       d.line({0.65f, -0.4f}, {0.95f, 0.4f});
     }},
    {"General",
     [](Pen& d) {
       d.rect({-0.9f, -0.75f}, {0.9f, 0.75f}, 3);
       d.rect({-0.5f, -0.4f}, {0.5f, 0.4f}, 2);
     }},
    {"Cursor",
     [](Pen& d) {
       d.polygon({{-0.5f, -0.8f}, {0.6f, 0.1f}, {0.05f, 0.2f}, {0.35f, 0.85f}, {0.05f, 0.95f}, {-0.2f, 0.35f},
                  {-0.5f, 0.6f}});
     }},
    {"CameraLayout",
     [](Pen& d) {
       d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
       d.filled_rect({0.25f, 0.1f}, {0.75f, 0.55f}, 2);
     }},
    {"Face",
     [](Pen& d) {
       d.circle({0, 0}, 0.75f);
       d.dot_pt({-0.25f, -0.15f}, 1.5f);
       d.dot_pt({0.25f, -0.15f}, 1.5f);
       d.polyline(smile());
     }},
    {"Captions",
     [](Pen& d) {
       d.rect({-0.9f, -0.7f}, {0.9f, 0.4f}, 4);
       d.lines({{-0.4f, 0.4f}, {-0.3f, 0.85f}, {0.1f, 0.4f}});
       d.line({-0.5f, -0.15f}, {0.5f, -0.15f});
     }},
    {"Narration",
     [](Pen& d) {
       d.rect({-0.9f, -0.75f}, {0.9f, 0.45f}, 4);
       d.lines({{-0.45f, 0.45f}, {-0.55f, 0.9f}, {-0.05f, 0.45f}});
       d.line({-0.45f, -0.33f}, {-0.45f, 0.03f});
       d.line({-0.15f, -0.55f}, {-0.15f, 0.25f});
       d.line({0.15f, -0.43f}, {0.15f, 0.13f});
       d.line({0.45f, -0.27f}, {0.45f, -0.03f});
     }},
    {"Speaker",
     [](Pen& d) {
       d.polygon({{-0.8f, -0.3f}, {-0.4f, -0.3f}, {0.1f, -0.75f}, {0.1f, 0.75f}, {-0.4f, 0.3f}, {-0.8f, 0.3f}});
       d.line({0.4f, -0.35f}, {0.4f, 0.35f});
       d.line({0.75f, -0.6f}, {0.75f, 0.6f});
     }},
    {"Keyboard", keyboard},
    {"Animations", sparkle},
    {"DeviceFrame", phone},
    {"Folder",
     [](Pen& d) {
       d.rect({-0.9f, -0.5f}, {0.9f, 0.7f}, 3);
       d.lines({{-0.9f, -0.5f}, {-0.6f, -0.8f}, {-0.1f, -0.8f}, {0.1f, -0.5f}});
     }},
    {"Trash",
     [](Pen& d) {
       d.line({-0.8f, -0.6f}, {0.8f, -0.6f});
       d.line({-0.3f, -0.85f}, {0.3f, -0.85f});
       d.rect({-0.6f, -0.6f}, {0.6f, 0.85f}, 2);
       d.line({-0.2f, -0.3f}, {-0.2f, 0.55f});
       d.line({0.2f, -0.3f}, {0.2f, 0.55f});
     }},
    {"Pencil",
     [](Pen& d) {
       d.lines({{-0.75f, 0.75f}, {-0.55f, 0.2f}, {0.45f, -0.8f}, {0.8f, -0.45f}, {-0.2f, 0.55f}, {-0.75f, 0.75f}});
       d.line({-0.35f, 0}, {0, 0.35f});
     }},
    {"Settings",
     [](Pen& d) {
       d.circle({0, 0}, 0.35f);
       for (int k = 0; k < 8; ++k) {
         const float a = static_cast<float>(k) * kPi / 4.0f, cs = std::cos(a), sn = std::sin(a);
         d.line({0.55f * cs, 0.55f * sn}, {0.9f * cs, 0.9f * sn}, 2.2f);
       }
     }},
    {"Shortcuts", keyboard},
    {"Waveform",
     [](Pen& d) {
       // Each entry is an x and a half height, not a point: {-0.51, 0.56} becomes a bar from y =
       // -0.56 to 0.56.
       constexpr std::array<P, 6> bars = {P{-0.85f, 0.24f}, P{-0.51f, 0.56f}, P{-0.17f, 0.8f},
                                          P{0.17f, 0.4f},   P{0.51f, 0.64f},  P{0.85f, 0.28f}};
       for (const P b : bars) d.line({b.x, -b.y}, {b.x, b.y});
     }},
    {"Scissors",
     [](Pen& d) {
       d.circle({-0.5f, 0.5f}, 0.3f);
       d.circle({0.5f, 0.5f}, 0.3f);
       d.line({-0.3f, 0.3f}, {0.6f, -0.9f});
       d.line({0.3f, 0.3f}, {-0.6f, -0.9f});
     }},
    {"Export",
     [](Pen& d) {
       d.lines({{-0.8f, 0}, {-0.8f, 0.85f}, {0.8f, 0.85f}, {0.8f, 0}});
       d.line({0, 0.4f}, {0, -0.9f});
       d.line({0, -0.9f}, {-0.38f, -0.52f});
       d.line({0, -0.9f}, {0.38f, -0.52f});
     }},
    {"Sidebar",
     [](Pen& d) {
       d.rect({-0.9f, -0.75f}, {0.9f, 0.75f}, 2);
       d.line({0.3f, -0.75f}, {0.3f, 0.75f});
       d.line({0.5f, -0.4f}, {0.7f, -0.4f});
       d.line({0.5f, -0.1f}, {0.7f, -0.1f});
     }},
    {"Record",
     [](Pen& d) {
       d.circle({0, 0}, 0.85f);
       d.dot({0, 0}, 0.5f);
     }},
    {"Stop", [](Pen& d) { d.filled_rect({-0.6f, -0.6f}, {0.6f, 0.6f}, 1); }},
    {"Agent",
     [](Pen& d) {
       const ui::Rgba c = d.color();
       // Only when all four channels are zero does the outline get width 0; a colour with zero
       // alpha but some red still gets 1.8.
       const bool clear = c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
       d.polygon(lemniscate(), clear ? 0.0f : 1.8f);
     }},
    {"ArrowUp",
     [](Pen& d) {
       d.line({0, 0.75f}, {0, -0.75f});
       d.lines({{-0.55f, -0.2f}, {0, -0.75f}, {0.55f, -0.2f}});
     }},
    {"Check", [](Pen& d) { d.lines({{-0.75f, 0.05f}, {-0.25f, 0.55f}, {0.75f, -0.55f}}); }},
    {"Plus",
     [](Pen& d) {
       d.line({0, -0.75f}, {0, 0.75f});
       d.line({-0.75f, 0}, {0.75f, 0});
     }},
    {"OpenExternal",
     [](Pen& d) {
       d.lines({{0.05f, -0.8f}, {-0.8f, -0.8f}, {-0.8f, 0.8f}, {0.8f, 0.8f}, {0.8f, -0.05f}});
       d.lines({{-0.1f, 0.1f}, {0.85f, -0.85f}, {0.3f, -0.85f}});
       d.line({0.85f, -0.85f}, {0.85f, -0.3f});
     }},
    {"QrCode",
     [](Pen& d) {
       d.rect({-0.85f, -0.85f}, {-0.15f, -0.15f}, 1);
       d.rect({0.15f, -0.85f}, {0.85f, -0.15f}, 1);
       d.rect({-0.85f, 0.15f}, {-0.15f, 0.85f}, 1);
       d.filled_rect({0.15f, 0.15f}, {0.45f, 0.45f}, 0);
       d.filled_rect({0.55f, 0.55f}, {0.85f, 0.85f}, 0);
     }},
    {"Search",
     [](Pen& d) {
       d.circle({-0.15f, -0.15f}, 0.55f);
       d.line({0.25f, 0.25f}, {0.8f, 0.8f});
     }},
    {"Heart", [](Pen& d) { d.polygon(heart()); }},
    {"HeartFilled",
     [](Pen& d) {
       const std::vector<P> ring = heart();
       // The notch makes the heart concave, so it is filled as a fan from a point inside it. The
       // outline then goes over the same ring, which gives it the outer size of Heart.
       d.fan({0, 0.1f}, ring);
       d.polygon(ring);
     }},
    {"Text",
     [](Pen& d) {
       d.line({-0.7f, -0.75f}, {0.7f, -0.75f});
       d.line({-0.7f, -0.75f}, {-0.7f, -0.5f});
       d.line({0.7f, -0.75f}, {0.7f, -0.5f});
       d.line({0, -0.75f}, {0, 0.8f});
       d.line({-0.3f, 0.8f}, {0.3f, 0.8f});
     }},
    {"TitleCard",
     [](Pen& d) {
       d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
       d.line({-0.4f, -0.35f}, {0.4f, -0.35f});
       d.line({0, -0.35f}, {0, 0.4f});
     }},
    {"Image",
     [](Pen& d) {
       d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
       d.circle({0.4f, -0.3f}, 0.15f);
       d.polyline({{-0.9f, 0.55f}, {-0.3f, -0.05f}, {0.15f, 0.35f}, {0.4f, 0.15f}, {0.9f, 0.6f}});
     }},
    {"Transition",
     [](Pen& d) {
       d.rect({-0.9f, -0.65f}, {0.25f, 0.4f}, 2);
       d.rect({-0.25f, -0.4f}, {0.9f, 0.65f}, 2);
       d.line({-0.25f, 0.4f}, {0.25f, -0.4f});
     }},
    {"Copy",
     [](Pen& d) {
       d.rect({-0.25f, -0.25f}, {0.85f, 0.85f}, 2);
       // The rear sheet is left open and stops 0.2 short of the front one, at y = -0.45 and x =
       // -0.45, so that the two outlines do not touch.
       d.lines({{-0.85f, 0.25f}, {-0.85f, -0.6f}, {-0.6f, -0.85f}, {0.25f, -0.85f}, {0.25f, -0.45f}});
       d.line({-0.85f, 0.25f}, {-0.45f, 0.25f});
     }},
};
static_assert(std::size(kIcons) == kIconCount, "one drawing per icon");

}  // namespace

const char* icon_name(Icon icon) {
  // A negative value would become a very large index here, so the one comparison covers both ends
  // of the range.
  const auto i = static_cast<std::size_t>(icon);
  return i < kIconCount ? kIcons[i].name : "?";
}

void paint_icon(ui::Painter& painter, ui::Rect rect, Icon icon, ui::Rgba color) {
  const auto i = static_cast<std::size_t>(icon);
  if (i >= kIconCount) return;
  Pen pen(painter, rect, color);
  kIcons[i].draw(pen);
}

}  // namespace vorelle::widgets
