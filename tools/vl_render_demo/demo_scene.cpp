/*
 * Paints three pictures on the CPU, uploads them as textures and arranges them into the layers of
 * one frame. make_demo_scene has to succeed first, since demo_frame only refers to the textures in
 * the scene and describes where they go. The blur mask and the click are placed by positions in
 * the painted desktop, so a change to the layout in desktop() has to be carried over to
 * demo_frame.
 */
#include "demo_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vl_render::demo {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// An RGBA8 picture in tightly packed rows: pixel (x, y) starts at byte (y * w + x) * 4.
struct Canvas {
  std::uint32_t w, h;
  std::vector<std::uint8_t> px;
  Canvas(std::uint32_t width, std::uint32_t height, Pixel fill) : w(width), h(height) {
    px.reserve(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < std::size_t{w} * h; ++i) px.insert(px.end(), fill.begin(), fill.end());
  }
  // Overwrites the rectangle, alpha included, without blending, so later calls cover earlier ones.
  // x1 and y1 are exclusive and the area is clipped to the canvas; an empty or reversed rectangle
  // draws nothing.
  void fill(int x0, int y0, int x1, int y1, Pixel c) {
    for (int y = std::max(y0, 0); y < std::min<int>(y1, static_cast<int>(h)); ++y) {
      for (int x = std::max(x0, 0); x < std::min<int>(x1, static_cast<int>(w)); ++x) {
        std::copy(c.begin(), c.end(), px.begin() + (static_cast<std::size_t>(y) * w + x) * 4);
      }
    }
  }
};

// A desktop with a window: title bar, sidebar, lines of "text" and a chart.
Canvas desktop() {
  Canvas c(1600, 1000, {236, 239, 244, 255});
  c.fill(0, 0, 1600, 36, {40, 44, 52, 255});  // menu bar
  for (int i = 0; i < 3; ++i) c.fill(16 + i * 26, 12, 30 + i * 26, 26, {Pixel{255, 95, 86, 255}[0], std::uint8_t(120 + i * 50), 80, 255});
  c.fill(0, 36, 280, 1000, {248, 249, 251, 255});  // sidebar
  // The remainder varies the line lengths the same way on each run: the right edge is 220 for i =
  // 0, 183 for i = 1 and 199 for i = 3 (111 % 90 = 21).
  for (int i = 0; i < 14; ++i) c.fill(32, 80 + i * 48, 220 - (i * 37) % 90, 100 + i * 48, {180, 186, 198, 255});
  c.fill(280, 36, 282, 1000, {210, 214, 222, 255});
  for (int i = 0; i < 16; ++i) {  // paragraphs
    const int width = 900 - (i * 131) % 400;
    c.fill(340, 90 + i * 34, 340 + width, 106 + i * 34, {70, 76, 90, 255});
  }
  c.fill(340, 680, 1540, 960, {255, 255, 255, 255});  // chart card
  for (int i = 0; i < 20; ++i) {
    // The sine is mapped to 0..1, so bars are 40 to 240 pixels high. With their feet at y = 940
    // the tallest reaches y = 700, still inside the card that starts at 680.
    const int bar = 40 + static_cast<int>(200 * (0.5 + 0.5 * std::sin(i * 0.7)));
    c.fill(380 + i * 56, 940 - bar, 420 + i * 56, 940, {std::uint8_t(60 + i * 8), 120, 230, 255});
  }
  // Filled after the paragraphs because the first of them runs to x = 1240 and would otherwise lie
  // over this card. demo_frame repeats this rectangle for its blur.
  c.fill(1180, 90, 1540, 640, {255, 247, 230, 255});  // a card holding "secrets" to blur
  for (int i = 0; i < 12; ++i) c.fill(1210, 120 + i * 42, 1510 - (i * 53) % 120, 140 + i * 42, {200, 80, 40, 255});
  return c;
}

// A soft gradient backdrop with a head-and-shoulders silhouette.
Canvas camera_picture() {
  Canvas c(480, 360, {0, 0, 0, 255});
  for (std::uint32_t y = 0; y < c.h; ++y) {
    for (std::uint32_t x = 0; x < c.w; ++x) {
      std::uint8_t* p = c.px.data() + (std::size_t{y} * c.w + x) * 4;
      const float fx = x / 480.0f, fy = y / 360.0f;
      // The factor 0.75 is 360 / 480: it brings both axes to the same pixel scale, so the head is
      // a circle of about 67 pixels radius and not an ellipse.
      const float head = std::hypot(fx - 0.5f, (fy - 0.42f) * 0.75f) < 0.14f ? 1.0f : 0.0f;
      // The two minus signs cancel, so the shoulders widen downwards: half the width is 0.3 at fy
      // = 0.7 and nears 0.42 at the bottom edge.
      const float body = (fy > 0.7f && std::fabs(fx - 0.5f) < 0.3f - (fy - 0.7f) * -0.4f) ? 1.0f : 0.0f;
      const float skin = std::max(head, 0.0f), shirt = body * (1 - head);
      // The sums have to stay below 256 for the cast. The brightest red is at the head's right
      // side, where fx is at most 0.64: 90 + 38 + 120 = 248.
      p[0] = static_cast<std::uint8_t>(90 + 60 * fx + skin * 120 + shirt * 10);
      p[1] = static_cast<std::uint8_t>(110 + 40 * fy + skin * 70 - shirt * 60);
      p[2] = static_cast<std::uint8_t>(140 - 50 * fx + skin * 30 + shirt * 60);
    }
  }
  return c;
}

// An arrow cursor, white with a dark outline, premultiplied.
Canvas cursor_picture() {
  Canvas c(64, 64, {0, 0, 0, 0});
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The arrow is the triangle (4, 4), (4, 52), (38, 38) in a 64-pixel box.
      auto inside = [](float px, float py, float grow) {
        // One value per edge, zero on the edge and positive inside. e2 and e3 are not divided by
        // their edge's length (about 48 and 37 pixels), so grow is multiplied by roughly that
        // length to move each edge outwards by grow pixels.
        const float e1 = px - 4 + grow;
        const float e2 = (38 - 4) * (py - 4) - (38 - 4) * (px - 4) + grow * 48;
        const float e3 = -(14) * (px - 4) - (34) * (py - 52) + grow * 36;
        return e1 >= 0 && e2 >= 0 && e3 >= 0;
      };
      const float fx = x + 0.5f, fy = y + 0.5f;
      std::uint8_t* p = c.px.data() + (static_cast<std::size_t>(y) * 64 + x) * 4;
      // The white body is tested first; what only the grown triangle contains becomes the dark
      // rim. Pixels are either fully opaque or left at zero, so no colour needs scaling by its
      // alpha.
      if (inside(fx, fy, 0)) {
        p[0] = p[1] = p[2] = p[3] = 255;
      } else if (inside(fx, fy, 2.5f)) {
        p[0] = p[1] = p[2] = 20;
        p[3] = 255;
      }
    }
  }
  return c;
}

}  // namespace

vl::Result<DemoScene, RenderError> make_demo_scene(const Gpu& gpu) {
  DemoScene scene;
  const Canvas screen = desktop(), camera = camera_picture(), cursor = cursor_picture();
  // The first failed upload ends the function with its error, so a caller gets either all three
  // textures or no scene.
  auto s = gpu.upload_rgba(screen.w, screen.h, screen.px, "demo-screen");
  if (!s) return vl::Err(s.error());
  auto c = gpu.upload_rgba(camera.w, camera.h, camera.px, "demo-camera");
  if (!c) return vl::Err(c.error());
  auto k = gpu.upload_rgba(cursor.w, cursor.h, cursor.px, "demo-cursor");
  if (!k) return vl::Err(k.error());
  scene.screen = *s;
  scene.camera = *c;
  scene.cursor = *k;
  return scene;
}

Frame demo_frame(const DemoScene& scene, std::uint32_t width, std::uint32_t height) {
  const double u = height / 1000.0;  // one canvas unit in output pixels
  const double w = width, h = height;
  Frame f;
  f.width = width;
  f.height = height;
  f.background.kind = FrameBackground::Gradient{LinearGradient{
      {{0.36f, 0.22f, 0.74f, 1, 0}, {0.93f, 0.38f, 0.55f, 1, 0.55f}, {0.99f, 0.72f, 0.42f, 1, 1}},
      {0, 0},
      {1, 1}}};

  // The screen, padded and centred at its own 1.6 aspect.
  const double pad = 70 * u;
  // The width follows from the height: at 1280 x 720 the padding is 50.4, the screen 990.72 x
  // 619.2 and its left edge 144.64.
  const double screen_h = h - 2 * pad, screen_w = screen_h * 1.6;
  const vl::Rect screen{(w - screen_w) / 2, pad, screen_w, screen_h};
  const float radius = static_cast<float>(18 * u);
  f.layers.push_back({Layer::Screen{scene.screen, {0, 0, 1, 1}, screen, radius,
                                    DropShadow{{0.05f, 0.02f, 0.12f, 1},
                                               {0, static_cast<float>(14 * u)},
                                               static_cast<float>(40 * u), 0.55f, 0},
                                    std::nullopt}});

  // Blur the card of the recording that holds private details (x 1180..1540, y 90..640).
  auto on_screen = [&](double fx, double fy, double fw, double fh) {
    // Maps fractions of the recording to output pixels inside the screen rectangle. A size of zero
    // turns the result into a point, as the click uses it.
    return vl::Rect{screen.x + fx * screen.width, screen.y + fy * screen.height, fw * screen.width,
                     fh * screen.height};
  };
  // The same pixels as the card in desktop(), divided by its 1600 x 1000 size. At 1280 x 720 the
  // left edge lands at 144.64 + 0.7375 * 990.72, about 875.3.
  const vl::Rect card{1180 / 1600.0, 90 / 1000.0, 360 / 1600.0, 550 / 1000.0};
  f.layers.push_back({Layer::Mask{static_cast<float>(10 * u),
                                  Layer::Mask::Blur{scene.screen, card, {0, 0, 1, 1},
                                                    on_screen(card.x, card.y, card.width, card.height),
                                                    18, {1, 1, 1, 1}, 0.15f}}});

  // A click on the chart, between two bars.
  const vl::Rect click_at = on_screen(0.47, 0.8, 0, 0);
  const FramePoint click{static_cast<float>(click_at.x), static_cast<float>(click_at.y)};
  f.layers.push_back({Layer::Click{click, static_cast<float>(26 * u), static_cast<float>(3 * u),
                                   {0.25f, 0.45f, 1, 0.3f}, {0.2f, 0.35f, 0.95f, 0.9f}}});

  // The camera bubble at the lower right, graded a little warmer.
  const double bubble = 230 * u;
  const vl::Rect camera{w - bubble - 40 * u, h - bubble - 40 * u, bubble, bubble};
  CameraGrade warm;
  warm.temperature = 0.18f;
  warm.contrast = 1.08f;
  warm.saturation = 1.12f;
  warm.grain = 0.3f;
  warm.sharpen = 0.2f;
  warm.grain_seed = 7;
  // The crop keeps the middle three quarters of the width, 360 of 480 pixels. That is as much as
  // the height, so the picture fills the square bubble undistorted, and a radius of half the side
  // makes it round.
  f.layers.push_back({Layer::Camera{scene.camera, {0.125, 0, 0.75, 1}, camera,
                                    static_cast<float>(bubble / 2), true,
                                    DropShadow{{0, 0, 0, 1}, {0, static_cast<float>(8 * u)},
                                               static_cast<float>(24 * u), 0.5f, 0},
                                    warm, {}}});

  // The cursor, its tip on the click, tilted slightly.
  const double cursor = 64 * u;
  // The arrow's tip is at (4, 4) of its 64-pixel picture, so the rectangle moves back by 4/64 of
  // its drawn size. At 720 lines that is 2.88 of 46.08 pixels.
  const vl::Rect arrow{click.x - cursor * 4 / 64, click.y - cursor * 4 / 64, cursor, cursor};
  f.layers.push_back({Layer::Cursor{scene.cursor, arrow, click, -0.12f, 1}});
  return f;
}

}  // namespace vl_render::demo
