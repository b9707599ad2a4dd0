#include "widgets/icon.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace vorelle::widgets {

void icon_line(ui::Painter& painter, ui::Vec2 centre, float unit, ui::Rgba color, float width, float x1, float y1,
               float x2, float y2) {
  painter.line({centre.x + unit * x1, centre.y + unit * y1}, {centre.x + unit * x2, centre.y + unit * y2}, color, width);
}

namespace {

constexpr float kPi = 3.14159265f;  // single precision, as the curves are specified
constexpr float kStroke = 1.6f;

constexpr std::array<const char*, kIconCount> kNames = {
    "Display", "Window", "Area", "Phone", "Crop", "Format", "Undo", "Redo", "ChevronDown", "Close",
    "Camera", "Microphone", "Pause", "Play", "Flag", "Chapters", "Restart", "ZoomIn", "ZoomOut", "Sparkle",
    "BlurMask", "General", "Cursor", "CameraLayout", "Face", "Captions", "Narration", "Speaker", "Keyboard",
    "Animations", "DeviceFrame", "Folder", "Trash", "Pencil", "Settings", "Shortcuts", "Waveform", "Scissors",
    "Export", "Sidebar", "Record", "Stop", "Agent", "ArrowUp", "Check", "Plus", "OpenExternal", "QrCode",
    "Search", "Heart", "HeartFilled", "Text", "TitleCard", "Image", "Transition", "Copy"};

using P = ui::Vec2;  // a point of the drawing frame

// Draws in the frame of one rectangle. `mirror` negates every x (the redo arrow).
class Pen {
 public:
  Pen(ui::Painter& p, ui::Rect r, ui::Rgba color) : p_(p), c_(r.center()), color_(color) {
    s_ = std::max(0.0f, std::min(r.width(), r.height()) / 2);
  }
  bool mirror = false;

  ui::Vec2 at(P q) const { return {c_.x + s_ * (mirror ? -q.x : q.x), c_.y + s_ * q.y}; }

  void line(P a, P b, float width = kStroke) {
    const float sx = mirror ? -1.0f : 1.0f;
    icon_line(p_, c_, s_, color_, width, sx * a.x, a.y, sx * b.x, b.y);
  }
  // Consecutive segments, each its own shape.
  void lines(std::initializer_list<P> pts) {
    for (auto it = pts.begin(); it + 1 != pts.end(); ++it) line(*it, *(it + 1));
  }
  void rect(P a, P b, float radius) { p_.stroke_rect(box(a, b), radius, color_, kStroke); }
  void filled_rect(P a, P b, float radius) { p_.fill_rect(box(a, b), radius, color_); }
  void circle(P q, float k) { p_.stroke_circle(at(q), k * s_, color_, kStroke); }
  void dot(P q, float k) { p_.fill_circle(at(q), k * s_, color_); }
  void dot_pt(P q, float points) { p_.fill_circle(at(q), points, color_); }
  void polygon(const std::vector<P>& pts, float width = kStroke) { p_.path(map(pts), true, color_, width); }
  void polyline(const std::vector<P>& pts) { p_.path(map(pts), false, color_, kStroke); }
  void filled_polygon(const std::vector<P>& pts) { p_.fill_convex(map(pts), color_); }
  void fan(P centre, const std::vector<P>& ring) { p_.fill_fan(at(centre), map(ring), color_); }
  ui::Rgba color() const { return color_; }

 private:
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
  std::vector<P> pts;
  for (int k = 0; k <= 16; ++k) {
    const float a = static_cast<float>(k) * kPi / 16.0f;
    pts.push_back({0.05f - 0.55f * std::cos(a), 0.15f - 0.55f * std::sin(a)});
  }
  return pts;
}
std::vector<P> microphone_cup() {
  std::vector<P> pts;
  for (int k = 0; k <= 12; ++k) {
    const float a = static_cast<float>(k) * kPi / 12.0f;
    pts.push_back({-0.6f * std::cos(a), -0.05f + 0.55f * std::sin(a)});
  }
  return pts;
}
std::vector<P> restart_arc() {
  std::vector<P> pts;
  for (int k = 0; k <= 28; ++k) {
    const float t = -1.3207964f + static_cast<float>(k) * 5.3831854f / 28.0f;
    pts.push_back({0.72f * std::cos(t), 0.72f * std::sin(t)});
  }
  return pts;
}
std::vector<P> smile() {
  std::vector<P> pts;
  for (int k = 0; k <= 8; ++k) {
    const float t = -0.35f + static_cast<float>(k) * 0.0875f;
    const float q = t / 0.35f;
    pts.push_back({t, 0.25f + 0.2f * (1.0f - q * q)});
  }
  return pts;
}
std::vector<P> lemniscate() {
  std::vector<P> pts;
  for (int k = 0; k < 48; ++k) {
    const float t = static_cast<float>(k) * 2.0f * kPi / 48.0f;
    const float sn = std::sin(t), cs = std::cos(t), d = 1.0f + sn * sn;
    pts.push_back({0.95f * cs / d, 1.15f * sn * cs / d});
  }
  return pts;
}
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

void draw(Pen& d, Icon icon) {
  switch (icon) {
    case Icon::Display:
      d.rect({-0.9f, -0.7f}, {0.9f, 0.45f}, 2);
      d.line({0, 0.45f}, {0, 0.85f});
      d.line({-0.35f, 0.85f}, {0.35f, 0.85f});
      break;
    case Icon::Window:
      d.rect({-0.9f, -0.75f}, {0.9f, 0.75f}, 3);
      d.line({-0.9f, -0.3f}, {0.9f, -0.3f});
      d.dot_pt({-0.6f, -0.52f}, 1.2f);
      d.dot_pt({-0.35f, -0.52f}, 1.2f);
      break;
    case Icon::Area:
      for (const P corner : {P{-0.9f, -0.9f}, P{0.9f, -0.9f}, P{-0.9f, 0.9f}, P{0.9f, 0.9f}}) {
        const float dx = corner.x < 0 ? 0.3f : -0.3f, dy = corner.y < 0 ? 0.3f : -0.3f;
        d.line(corner, {corner.x + dx, corner.y});
        d.line(corner, {corner.x, corner.y + dy});
      }
      d.line({-0.2f, -0.9f}, {0.2f, -0.9f});
      d.line({-0.2f, 0.9f}, {0.2f, 0.9f});
      d.line({-0.9f, -0.2f}, {-0.9f, 0.2f});
      d.line({0.9f, -0.2f}, {0.9f, 0.2f});
      break;
    case Icon::Phone:
    case Icon::DeviceFrame: phone(d); break;
    case Icon::Crop:
      d.lines({{-0.5f, -0.9f}, {-0.5f, 0.5f}, {0.9f, 0.5f}});
      d.lines({{-0.9f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.9f}});
      break;
    case Icon::Format:
      d.rect({-0.9f, -0.6f}, {0.9f, 0.6f}, 2);
      d.line({0.2f, -0.6f}, {0.2f, 0.6f});
      break;
    case Icon::Undo: undo(d); break;
    case Icon::Redo:
      d.mirror = true;
      undo(d);
      break;
    case Icon::ChevronDown: d.lines({{-0.6f, -0.3f}, {0, 0.3f}, {0.6f, -0.3f}}); break;
    case Icon::Close:
      d.line({-0.6f, -0.6f}, {0.6f, 0.6f});
      d.line({-0.6f, 0.6f}, {0.6f, -0.6f});
      break;
    case Icon::Camera:
      d.rect({-0.9f, -0.55f}, {0.9f, 0.65f}, 3);
      d.lines({{-0.35f, -0.55f}, {-0.2f, -0.85f}, {0.2f, -0.85f}, {0.35f, -0.55f}});
      d.circle({0, 0.07f}, 0.32f);
      break;
    case Icon::Microphone:
      d.rect({-0.3f, -0.9f}, {0.3f, 0.2f}, 6);
      d.polyline(microphone_cup());
      d.line({0, 0.5f}, {0, 0.9f});
      d.line({-0.35f, 0.9f}, {0.35f, 0.9f});
      break;
    case Icon::Pause:
      d.filled_rect({-0.6f, -0.7f}, {-0.2f, 0.7f}, 1);
      d.filled_rect({0.2f, -0.7f}, {0.6f, 0.7f}, 1);
      break;
    case Icon::Play: d.filled_polygon({{-0.5f, -0.7f}, {0.7f, 0}, {-0.5f, 0.7f}}); break;
    case Icon::Flag:
      d.line({-0.6f, -0.8f}, {-0.6f, 0.9f});
      d.filled_polygon({{-0.6f, -0.8f}, {0.7f, -0.5f}, {-0.6f, -0.1f}});
      break;
    case Icon::Chapters:
      d.rect({-0.9f, -0.8f}, {0.9f, 0.3f}, 3);
      d.filled_polygon({{-0.18f, -0.5f}, {0.27f, -0.25f}, {-0.18f, 0}});
      d.line({-0.9f, 0.75f}, {-0.38f, 0.75f});
      d.line({-0.18f, 0.75f}, {0.3f, 0.75f});
      d.line({0.5f, 0.75f}, {0.9f, 0.75f});
      break;
    case Icon::Restart:
      d.polyline(restart_arc());
      d.line({0.05f, -0.95f}, {0.35f, -0.62f});
      d.line({0.05f, -0.3f}, {0.35f, -0.62f});
      break;
    case Icon::ZoomIn:
      zoom_glass(d);
      d.line({-0.2f, -0.5f}, {-0.2f, 0.1f});
      break;
    case Icon::ZoomOut: zoom_glass(d); break;
    case Icon::Sparkle:
    case Icon::Animations: sparkle(d); break;
    case Icon::BlurMask:
      d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
      d.line({-0.7f, -0.4f}, {-0.4f, 0.4f});
      d.line({-0.25f, -0.4f}, {0.05f, 0.4f});
      d.line({0.2f, -0.4f}, {0.5f, 0.4f});
      d.line({0.65f, -0.4f}, {0.95f, 0.4f});
      break;
    case Icon::General:
      d.rect({-0.9f, -0.75f}, {0.9f, 0.75f}, 3);
      d.rect({-0.5f, -0.4f}, {0.5f, 0.4f}, 2);
      break;
    case Icon::Cursor:
      d.polygon({{-0.5f, -0.8f}, {0.6f, 0.1f}, {0.05f, 0.2f}, {0.35f, 0.85f}, {0.05f, 0.95f}, {-0.2f, 0.35f},
                 {-0.5f, 0.6f}});
      break;
    case Icon::CameraLayout:
      d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
      d.filled_rect({0.25f, 0.1f}, {0.75f, 0.55f}, 2);
      break;
    case Icon::Face:
      d.circle({0, 0}, 0.75f);
      d.dot_pt({-0.25f, -0.15f}, 1.5f);
      d.dot_pt({0.25f, -0.15f}, 1.5f);
      d.polyline(smile());
      break;
    case Icon::Captions:
      d.rect({-0.9f, -0.7f}, {0.9f, 0.4f}, 4);
      d.lines({{-0.4f, 0.4f}, {-0.3f, 0.85f}, {0.1f, 0.4f}});
      d.line({-0.5f, -0.15f}, {0.5f, -0.15f});
      break;
    case Icon::Narration:
      d.rect({-0.9f, -0.75f}, {0.9f, 0.45f}, 4);
      d.lines({{-0.45f, 0.45f}, {-0.55f, 0.9f}, {-0.05f, 0.45f}});
      d.line({-0.45f, -0.33f}, {-0.45f, 0.03f});
      d.line({-0.15f, -0.55f}, {-0.15f, 0.25f});
      d.line({0.15f, -0.43f}, {0.15f, 0.13f});
      d.line({0.45f, -0.27f}, {0.45f, -0.03f});
      break;
    case Icon::Speaker:
      d.polygon({{-0.8f, -0.3f}, {-0.4f, -0.3f}, {0.1f, -0.75f}, {0.1f, 0.75f}, {-0.4f, 0.3f}, {-0.8f, 0.3f}});
      d.line({0.4f, -0.35f}, {0.4f, 0.35f});
      d.line({0.75f, -0.6f}, {0.75f, 0.6f});
      break;
    case Icon::Keyboard:
    case Icon::Shortcuts: keyboard(d); break;
    case Icon::Folder:
      d.rect({-0.9f, -0.5f}, {0.9f, 0.7f}, 3);
      d.lines({{-0.9f, -0.5f}, {-0.6f, -0.8f}, {-0.1f, -0.8f}, {0.1f, -0.5f}});
      break;
    case Icon::Trash:
      d.line({-0.8f, -0.6f}, {0.8f, -0.6f});
      d.line({-0.3f, -0.85f}, {0.3f, -0.85f});
      d.rect({-0.6f, -0.6f}, {0.6f, 0.85f}, 2);
      d.line({-0.2f, -0.3f}, {-0.2f, 0.55f});
      d.line({0.2f, -0.3f}, {0.2f, 0.55f});
      break;
    case Icon::Pencil:
      d.lines({{-0.75f, 0.75f}, {-0.55f, 0.2f}, {0.45f, -0.8f}, {0.8f, -0.45f}, {-0.2f, 0.55f}, {-0.75f, 0.75f}});
      d.line({-0.35f, 0}, {0, 0.35f});
      break;
    case Icon::Settings:
      d.circle({0, 0}, 0.35f);
      for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * kPi / 4.0f, cs = std::cos(a), sn = std::sin(a);
        d.line({0.55f * cs, 0.55f * sn}, {0.9f * cs, 0.9f * sn}, 2.2f);
      }
      break;
    case Icon::Waveform: {
      constexpr std::array<P, 6> bars = {P{-0.85f, 0.24f}, P{-0.51f, 0.56f}, P{-0.17f, 0.8f},
                                         P{0.17f, 0.4f},   P{0.51f, 0.64f},  P{0.85f, 0.28f}};
      for (const P b : bars) d.line({b.x, -b.y}, {b.x, b.y});
      break;
    }
    case Icon::Scissors:
      d.circle({-0.5f, 0.5f}, 0.3f);
      d.circle({0.5f, 0.5f}, 0.3f);
      d.line({-0.3f, 0.3f}, {0.6f, -0.9f});
      d.line({0.3f, 0.3f}, {-0.6f, -0.9f});
      break;
    case Icon::Export:
      d.lines({{-0.8f, 0}, {-0.8f, 0.85f}, {0.8f, 0.85f}, {0.8f, 0}});
      d.line({0, 0.4f}, {0, -0.9f});
      d.line({0, -0.9f}, {-0.38f, -0.52f});
      d.line({0, -0.9f}, {0.38f, -0.52f});
      break;
    case Icon::Sidebar:
      d.rect({-0.9f, -0.75f}, {0.9f, 0.75f}, 2);
      d.line({0.3f, -0.75f}, {0.3f, 0.75f});
      d.line({0.5f, -0.4f}, {0.7f, -0.4f});
      d.line({0.5f, -0.1f}, {0.7f, -0.1f});
      break;
    case Icon::Record:
      d.circle({0, 0}, 0.85f);
      d.dot({0, 0}, 0.5f);
      break;
    case Icon::Stop: d.filled_rect({-0.6f, -0.6f}, {0.6f, 0.6f}, 1); break;
    case Icon::Agent: {
      const ui::Rgba c = d.color();
      const bool clear = c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
      d.polygon(lemniscate(), clear ? 0.0f : 1.8f);
      break;
    }
    case Icon::ArrowUp:
      d.line({0, 0.75f}, {0, -0.75f});
      d.lines({{-0.55f, -0.2f}, {0, -0.75f}, {0.55f, -0.2f}});
      break;
    case Icon::Check: d.lines({{-0.75f, 0.05f}, {-0.25f, 0.55f}, {0.75f, -0.55f}}); break;
    case Icon::Plus:
      d.line({0, -0.75f}, {0, 0.75f});
      d.line({-0.75f, 0}, {0.75f, 0});
      break;
    case Icon::OpenExternal:
      d.lines({{0.05f, -0.8f}, {-0.8f, -0.8f}, {-0.8f, 0.8f}, {0.8f, 0.8f}, {0.8f, -0.05f}});
      d.lines({{-0.1f, 0.1f}, {0.85f, -0.85f}, {0.3f, -0.85f}});
      d.line({0.85f, -0.85f}, {0.85f, -0.3f});
      break;
    case Icon::QrCode:
      d.rect({-0.85f, -0.85f}, {-0.15f, -0.15f}, 1);
      d.rect({0.15f, -0.85f}, {0.85f, -0.15f}, 1);
      d.rect({-0.85f, 0.15f}, {-0.15f, 0.85f}, 1);
      d.filled_rect({0.15f, 0.15f}, {0.45f, 0.45f}, 0);
      d.filled_rect({0.55f, 0.55f}, {0.85f, 0.85f}, 0);
      break;
    case Icon::Search:
      d.circle({-0.15f, -0.15f}, 0.55f);
      d.line({0.25f, 0.25f}, {0.8f, 0.8f});
      break;
    case Icon::Heart: d.polygon(heart()); break;
    case Icon::HeartFilled: {
      const std::vector<P> ring = heart();
      d.fan({0, 0.1f}, ring);
      d.polygon(ring);
      break;
    }
    case Icon::Text:
      d.line({-0.7f, -0.75f}, {0.7f, -0.75f});
      d.line({-0.7f, -0.75f}, {-0.7f, -0.5f});
      d.line({0.7f, -0.75f}, {0.7f, -0.5f});
      d.line({0, -0.75f}, {0, 0.8f});
      d.line({-0.3f, 0.8f}, {0.3f, 0.8f});
      break;
    case Icon::TitleCard:
      d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
      d.line({-0.4f, -0.35f}, {0.4f, -0.35f});
      d.line({0, -0.35f}, {0, 0.4f});
      break;
    case Icon::Image:
      d.rect({-0.9f, -0.7f}, {0.9f, 0.7f}, 2);
      d.circle({0.4f, -0.3f}, 0.15f);
      d.polyline({{-0.9f, 0.55f}, {-0.3f, -0.05f}, {0.15f, 0.35f}, {0.4f, 0.15f}, {0.9f, 0.6f}});
      break;
    case Icon::Transition:
      d.rect({-0.9f, -0.65f}, {0.25f, 0.4f}, 2);
      d.rect({-0.25f, -0.4f}, {0.9f, 0.65f}, 2);
      d.line({-0.25f, 0.4f}, {0.25f, -0.4f});
      break;
    case Icon::Copy:
      d.rect({-0.25f, -0.25f}, {0.85f, 0.85f}, 2);
      d.lines({{-0.85f, 0.25f}, {-0.85f, -0.6f}, {-0.6f, -0.85f}, {0.25f, -0.85f}, {0.25f, -0.45f}});
      d.line({-0.85f, 0.25f}, {-0.45f, 0.25f});
      break;
  }
}

}  // namespace

const char* icon_name(Icon icon) {
  const auto i = static_cast<std::size_t>(icon);
  return i < kIconCount ? kNames[i] : "?";
}

void paint_icon(ui::Painter& painter, ui::Rect rect, Icon icon, ui::Rgba color) {
  Pen pen(painter, rect, color);
  draw(pen, icon);
}

}  // namespace vorelle::widgets
