/*
 * Lays out a device frame inside a given box: side buttons, nested body rectangles, screen, camera
 * and the area the content takes within the screen. Sizes are shares of the body's or screen's
 * sides, so the frame scales with the box. It also turns a pair of device kind and colour into a
 * text key and back.
 */
#include "vl_engine/device_frames.h"

#include "vl_core/unicode.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vl_engine {
namespace {

constexpr std::string_view kBezelColor = "#050506";
constexpr std::string_view kTabletCameraColor = "#1c1c20";
constexpr std::string_view kPhoneCameraColor = "#000000";

struct KindGeometry {
  // Must equal 2 * (band + bezel), as in 2 * (0.014 + 0.032) = 0.092 for the phone; otherwise the
  // screen left inside the borders would not have screen_aspect.
  double bezel_share;   // both side borders together, of the short side
  double screen_aspect;  // width over height, upright
  double corner;
  double band;
  double bezel;
};

constexpr KindGeometry kPhoneGeometry{0.092, 6.0 / 13.0, 0.17, 0.014, 0.032};
constexpr KindGeometry kTabletGeometry{0.122, 0.7, 0.065, 0.011, 0.05};

// A side button, from `start` to `end` of the body's long side.
struct Button {
  double start;
  double end;
  bool far_edge;  // right when upright, top on its side
};

constexpr Button kTabletButtons[] = {{0.06, 0.12, true}};
constexpr Button kPhoneButtons[] = {{0.15, 0.19, false}, {0.23, 0.30, false}, {0.32, 0.39, false}, {0.26, 0.36, true}};

constexpr double kButtonHalf = 0.009;  // of the short side
constexpr double kBandInset = 0.35;     // of the band
constexpr double kCameraDot = 0.012;    // of the short side

// Indexes by the enum's value, so the table must be in the order of the enumerators.
const FrameColorEntry& finish(FrameColor c) { return FRAME_COLORS[static_cast<std::size_t>(c)]; }

// The largest size of width-to-height ratio `aspect` that fits in a box of `box_width` by
// `box_height`.
vl::Size fit_aspect(double box_width, double box_height, double aspect) {
  // A box wider than the ratio is limited by its height: 200 by 100 at ratio 0.5 gives 50 by 100.
  // The tiny minimums keep a zero height or ratio from dividing by zero.
  if (box_width / std::max(box_height, 1e-9) > aspect) return {box_height * aspect, box_height};
  return {box_width, box_width / std::max(aspect, 1e-9)};
}

}  // namespace

std::string device_frame_key(DeviceKind kind, FrameColor color) {
  std::string key(DEVICE_KINDS[static_cast<std::size_t>(kind)].key);
  key += '-';
  key += finish(color).key;
  return key;
}

std::optional<std::pair<DeviceKind, FrameColor>> parse_device_frame_key(std::string_view key) {
  key = vl::unicode::trim(key);
  // Splits at the last hyphen, so a kind's key may contain hyphens but a colour's key must not.
  const std::size_t hyphen = key.rfind('-');
  if (hyphen == std::string_view::npos) return std::nullopt;
  const std::string_view kind = key.substr(0, hyphen);
  const std::string_view color = key.substr(hyphen + 1);
  auto k = std::find_if(DEVICE_KINDS.begin(), DEVICE_KINDS.end(), [&](const auto& e) { return e.key == kind; });
  auto c = std::find_if(FRAME_COLORS.begin(), FRAME_COLORS.end(), [&](const auto& e) { return e.key == color; });
  if (k == DEVICE_KINDS.end() || c == FRAME_COLORS.end()) return std::nullopt;
  return std::pair{k->id, c->id};
}

DeviceFrame device_frame(DeviceKind kind, FrameColor color, double x, double y, double w, double h) {
  const bool tablet = kind == DeviceKind::Tablet;
  const KindGeometry& g = tablet ? kTabletGeometry : kPhoneGeometry;
  const FrameColorEntry& colors = finish(color);
  DeviceFrame f;

  const double c = w / std::max(h, 1e-9);
  // Square and slightly wide boxes still get an upright device.
  const bool upright = c < 1.15;
  // Long side over short side. With a short side of 1, the phone's screen is 0.908 wide and 0.908
  // * 13 / 6 = 1.967 long; adding the borders of 0.092 gives about 2.059.
  const double ratio = (1 - g.bezel_share) / g.screen_aspect + g.bezel_share;
  const double a = upright ? 1 / ratio : ratio;

  const auto [d, e] = fit_aspect(w, h, a);
  const double X = x + (w - d) / 2;
  const double Y = y + (h - e) / 2;
  const double l = std::isnan(e) ? d : std::min(d, e);
  const double long_side = upright ? e : d;
  const double m = kButtonHalf * l;

  const auto buttons = tablet ? std::span<const Button>(kTabletButtons) : std::span<const Button>(kPhoneButtons);
  for (const Button& b : buttons) {
    const double along = b.start * long_side;
    const double length = (b.end - b.start) * long_side;
    // A button is 2 * m thick and centred on the body's edge, so half of it sticks out. The
    // buttons go into the list before the body, which covers their inner halves when shapes are
    // painted in order.
    FrameShape s{colors.buttons, 0, 0, 0, 0, m};
    if (upright) {
      s.x = b.far_edge ? X + d - m : X - m;
      s.y = Y + along;
      s.width = 2 * m;
      s.height = length;
    } else {
      s.x = X + along;
      s.y = b.far_edge ? Y - m : Y + e - m;
      s.width = length;
      s.height = 2 * m;
    }
    f.shapes.push_back(s);
  }

  const double A = g.corner * l;
  const double C = g.band * l;
  const double F = kBandInset * C;
  const double d0 = std::max(d - 2 * C, 0.0);
  const double e0 = std::max(e - 2 * C, 0.0);
  // Three nested rectangles, each inset further than the one before. Each radius shrinks by the
  // same inset, which keeps the rounded corners concentric.
  f.shapes.push_back({colors.rim, X, Y, d, e, A});
  f.shapes.push_back({colors.band, X + F, Y + F, std::max(d - 2 * F, 0.0), std::max(e - 2 * F, 0.0), A - F});
  f.shapes.push_back({kBezelColor, X + C, Y + C, d0, e0, A - C});
  f.body = {X, Y, d, e};
  f.radius = A;

  const double H = g.bezel * l;
  const double K = std::max(d0 - 2 * H, 0.0);
  const double O = std::max(e0 - 2 * H, 0.0);
  f.screen = {X + C + H, Y + C + H, K, O};

  const double M = kCameraDot * l;
  // The screen's short side, from which the phone cameras are sized.
  const double S = upright ? K : O;
  if (tablet) {
    // The tablet's camera sits in the middle of the bezel, outside the screen, so it belongs to
    // the shapes; the other kinds have theirs on the screen and use the overlay. On its side, the
    // device has its camera at the left.
    FrameShape dot{kTabletCameraColor, 0, 0, M, M, M / 2};
    if (upright) {
      dot.x = f.screen.x + (K - M) / 2;
      dot.y = ((Y + C) + f.screen.y - M) / 2;
    } else {
      dot.x = ((X + C) + f.screen.x - M) / 2;
      dot.y = f.screen.y + (O - M) / 2;
    }
    f.shapes.push_back(dot);
  } else if (kind == DeviceKind::Phone) {
    const double len = 0.3 * S, thick = 0.088 * S, inset = 0.03 * S;
    if (upright) {
      f.overlay.push_back({kPhoneCameraColor, f.screen.x + (K - len) / 2, f.screen.y + inset, len, thick, 0.044 * S});
    } else {
      f.overlay.push_back({kPhoneCameraColor, f.screen.x + inset, f.screen.y + (O - len) / 2, thick, len, 0.044 * S});
    }
  } else {
    const double D = 0.034 * S, inset = 0.035 * S;
    if (upright) {
      f.overlay.push_back({kPhoneCameraColor, f.screen.x + (K - D) / 2, f.screen.y + inset, D, D, D / 2});
    } else {
      f.overlay.push_back({kPhoneCameraColor, f.screen.x + inset, f.screen.y + (O - D) / 2, D, D, D / 2});
    }
  }

  // The content keeps the aspect of the given box and is centred on the screen.
  const auto [cw, ch] = fit_aspect(K, O, c);
  f.content = {f.screen.x + (K - cw) / 2, f.screen.y + (O - ch) / 2, cw, ch};
  const bool fills = ch >= 0.95 * O && cw >= 0.95 * K;
  // Content that nearly fills the screen both ways takes the screen's corner radius, with a floor:
  // for the tablet 0.065 - 0.011 - 0.05 leaves only 0.004 of the short side, so 0.02 is used.
  f.content_radius = fills ? std::max(A - C - H, 0.02 * l) : M;
  return f;
}

}  // namespace vl_engine
