#include <fstream>

#include <gtest/gtest.h>

#include "layer_kinds.h"
#include "package_fixture.h"
#include "vl_image/png_encode.h"
#include "vl_session/edit_session.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;
using vl_render::Frame;
using vl_render::Layer;

// Records what each recorded-slice frame was told about continuity.
struct SpyLayers : LayerBuilders {
  std::vector<FrameContext> frames;
  std::optional<vl_project::Point> cursor_fraction(EditSession&, const FrameContext& ctx) override {
    frames.push_back(ctx);
    return std::nullopt;
  }
};

struct Opened {
  EditSession session;
  std::shared_ptr<SpyLayers> spy;
};

Opened open_synthetic(const std::string& name, const std::function<void(vl_project::Project&)>& more = {},
                      std::optional<face::FaceFinder> finder = std::nullopt) {
  const fs::path dir = testing::make_package(name, true, [&](vl_project::Project& p) {
    testing::synthetic_scene(p);
    if (more) more(p);
  });
  auto spy = std::make_shared<SpyLayers>();
  auto s = EditSession::open(dir, testing::gpu(), SessionSetup{spy, std::move(finder)});
  if (!s) {
    ADD_FAILURE() << s.error().text();
    std::abort();
  }
  return {std::move(*s), spy};
}

using namespace testing;  // the layer kinds

Frame build(EditSession& s, double t, std::uint32_t w = 640, std::uint32_t h = 360) {
  auto f = s.build_frame(t, w, h);
  EXPECT_TRUE(f) << f.error().text();
  return f ? *f : Frame{};
}

void write_png(vl_render::Compositor& c, const std::string& name) {
  auto pixels = c.read_pixels();
  ASSERT_TRUE(pixels);
  const auto& t = c.target();
  auto png = vl_image::encode_png(vl::RgbaImage{t.width(), t.height(), *pixels}, vl_image::kFastPng);
  ASSERT_TRUE(png);
  fs::create_directories(fs::path(VL_TEST_TMP) / "frames");
  std::ofstream(fs::path(VL_TEST_TMP) / "frames" / (name + ".png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

TEST(SceneBuilder, FramesHaveTheLayerOrderAndTransitionStateOfTheirTime) {
  auto [s, spy] = open_synthetic("layer-order");

  const Frame masked = build(s, 500);
  EXPECT_EQ(kinds(masked), (std::vector<std::size_t>{kScreen, kMask, kCamera}));
  EXPECT_FALSE(masked.hold_id);
  EXPECT_FALSE(masked.transition);
  EXPECT_TRUE(std::holds_alternative<vl_render::FrameBackground::Gradient>(masked.background.kind));
  // The zoom doubles the screen; the corner radius grows with it.
  const auto& screen = std::get<Layer::Screen>(masked.layers[0].kind);
  EXPECT_NEAR(screen.dst.width, 2 * s.canvas().screen_content.width * 0.36, 1e-6);
  EXPECT_NEAR(screen.radius, 16 * 2 * 0.36, 1e-4);
  EXPECT_EQ(screen.texture.width(), 320u);  // the decoded picture replaced the placeholder

  const Frame unzoomed = build(s, 100);  // a jump back: the bubble snaps to its size without zoom
  const auto& bubble = std::get<Layer::Camera>(unzoomed.layers[2].kind);
  const auto& zoomed_bubble = std::get<Layer::Camera>(masked.layers[2].kind);
  EXPECT_NEAR(zoomed_bubble.dst.width, bubble.dst.width * 0.8, 1e-6);  // the zoomed scale

  const Frame late = build(s, 950);  // after the zoom and the mask
  EXPECT_EQ(kinds(late), (std::vector<std::size_t>{kScreen, kCamera}));
  EXPECT_EQ(late.hold_id, 1u);  // within 250 ms of the crossfade's slice

  const Frame fading = build(s, 1100);
  ASSERT_TRUE(fading.transition);
  EXPECT_EQ(fading.transition->from, 1u);
  EXPECT_FLOAT_EQ(fading.transition->progress, 0.25f);
  EXPECT_EQ(fading.transition->kind, 0);

  const Frame card = build(s, 2200);
  EXPECT_TRUE(card.layers.empty());
  const auto* solid = std::get_if<vl_render::FrameBackground::Solid>(&card.background.kind);
  ASSERT_TRUE(solid);
  EXPECT_NEAR(solid->color.red, 0x20 / 255.0, 1e-6);

  // Past the end and before the start: clamped, never beyond the last decodable frame.
  build(s, 99999);
  EXPECT_NEAR(spy->frames.back().source_ms, 3500 - 1000.0 / 30, 1e-9);
  build(s, -5);
  EXPECT_EQ(spy->frames.back().source_ms, 0);
}

TEST(SceneBuilder, SmallForwardStepsKeepSmoothingAndJumpsCutsAndEditsReset) {
  auto [s, spy] = open_synthetic("continuity");
  struct Step {
    double t;
    bool reset;
    double dt;
  };
  const Step steps[] = {{100, true, 0},   {200, false, 100}, {650, false, 450}, {1150, true, 0},
                        {1100, true, 0},  {1300, false, 200}, {950, true, 0},   {1000, true, 50}};  // a cut resets but still steps
  for (const Step& step : steps) {
    SCOPED_TRACE(step.t);
    build(s, step.t);
    EXPECT_EQ(spy->frames.back().reset, step.reset);
    EXPECT_DOUBLE_EQ(spy->frames.back().dt, step.dt);
  }
  // A title card breaks continuity; so does an edit, which also raises the generation.
  build(s, 1500);
  build(s, 2200);
  build(s, 2600);
  EXPECT_TRUE(spy->frames.back().reset);
  build(s, 2700);
  EXPECT_FALSE(spy->frames.back().reset);
  s.rebuild();
  EXPECT_EQ(s.generation, 1u);
  build(s, 2800);
  EXPECT_TRUE(spy->frames.back().reset);
  EXPECT_EQ(build(s, 800).hold_id, 1u | (1u << 20));
  EXPECT_EQ(build(s, 1100).transition->from, 1u | (1u << 20));
}

TEST(SceneBuilder, LayoutsHiddenRecordingsDevicesAndFailingDecoders) {
  {
    auto [s, spy] = open_synthetic("hidden", [](vl_project::Project& p) {
      p.config.output.extra.insert("vlHideRecording", true);
    });
    EXPECT_EQ(kinds(build(s, 500)), (std::vector<std::size_t>{kCamera}));
  }
  {
    auto [s, spy] = open_synthetic("fullscreen", [](vl_project::Project& p) {
      p.config.default_layout.type = "fullscreen-camera";
      p.config.styles.camera_border_radius_ratio01 = 0.5;
    });
    const Frame f = build(s, 500);
    ASSERT_EQ(kinds(f), (std::vector<std::size_t>{kCamera}));
    const auto& cam = std::get<Layer::Camera>(f.layers[0].kind);
    EXPECT_EQ(cam.radius, 0);
    EXPECT_FALSE(cam.shadow);
    EXPECT_NEAR(cam.dst.width, 640, 1e-6);
    EXPECT_NEAR(cam.dst.height, 360, 1e-6);
  }
  {
    auto [s, spy] = open_synthetic("device", [](vl_project::Project& p) {
      p.config.device.frame_key = "phone-black";
      p.config.styles.screen_inset.size = 4;
    });
    const Frame f = build(s, 950);
    ASSERT_GE(f.layers.size(), 3u);
    std::size_t i = 0;
    bool shadowed = false;
    for (; i < f.layers.size() && f.layers[i].kind.index() == kSolid; ++i) {
      shadowed = shadowed || std::get<Layer::Solid>(f.layers[i].kind).shadow.has_value();
    }
    EXPECT_GT(i, 0u);
    EXPECT_TRUE(shadowed);  // the body carries the screen's shadow
    const auto& screen = std::get<Layer::Screen>(f.layers.at(i).kind);
    EXPECT_FALSE(screen.shadow);
    EXPECT_FALSE(screen.border);
  }
  {
    // A square bubble shows the centre square of the 4:3 camera, or follows the face found.
    auto [plain, spy] = open_synthetic("no-face");
    const auto centre = std::get<Layer::Camera>(build(plain, 500).layers[2].kind).uv;
    EXPECT_NEAR(centre.x, 0.125, 1e-9);
    EXPECT_NEAR(centre.width, 0.75, 1e-9);
    const face::FaceFinder left_face = [](std::span<const std::uint8_t>, std::uint32_t, std::uint32_t, bool) {
      return std::optional<vl_vision::FaceBox>(vl_vision::FaceBox{0.05, 0.1, 0.2, 0.3, 9});
    };
    auto [tracked, spy2] = open_synthetic(
        "face", [](vl_project::Project& p) { p.config.camera.enable_face_tracking = true; }, left_face);
    build(tracked, 450);  // the first frame finds the face
    const auto followed = std::get<Layer::Camera>(build(tracked, 500).layers[2].kind).uv;
    EXPECT_LT(followed.x, centre.x);
  }
  {
    auto [s, spy] = open_synthetic("camera-fails");
    build(s, 500);
    s.camera->path = "/nonexistent/camera.mp4";
    s.camera->decoder.reset();
    const Frame f = build(s, 950);  // a warning; the camera keeps its last picture
    ASSERT_EQ(kinds(f), (std::vector<std::size_t>{kScreen, kCamera}));
    EXPECT_EQ(std::get<Layer::Camera>(f.layers[1].kind).texture.width(), 160u);
    s.screen.path = "/nonexistent/screen.mp4";
    s.screen.decoder.reset();
    auto failed = s.build_frame(2900, 640, 360);
    ASSERT_FALSE(failed);
  }
}

TEST(SceneBuilder, RenderingPreparesTheOutgoingPictureOfATransition) {
  auto [s, spy] = open_synthetic("render");
  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  // Seeking into the crossfade: the frame 1 ms before the cut is built and held first.
  std::size_t before = spy->frames.size();
  ASSERT_TRUE(s.render_frame(*compositor, 1200, 640, 360));
  EXPECT_EQ(spy->frames.size() - before, 3u);
  EXPECT_EQ(compositor->held_id(), 1u);
  write_png(*compositor, "crossfade-1200");
  // The next frame of the transition blends with what is held.
  before = spy->frames.size();
  ASSERT_TRUE(s.render_frame(*compositor, 1233, 640, 360));
  EXPECT_EQ(spy->frames.size() - before, 1u);
  // Another size, or an edit, prepares again.
  before = spy->frames.size();
  ASSERT_TRUE(s.render_frame(*compositor, 1266, 320, 180));
  EXPECT_EQ(spy->frames.size() - before, 3u);
  s.rebuild();
  before = spy->frames.size();
  ASSERT_TRUE(s.render_frame(*compositor, 1300, 320, 180));
  EXPECT_EQ(spy->frames.size() - before, 3u);
  EXPECT_EQ(compositor->held_id(), 1u | (1u << 20));

  // Exporting through from the start builds each frame once: the last 250 ms are held as drawn.
  auto [e, export_spy] = open_synthetic("render-export");
  auto c2 = vl_render::Compositor::create(testing::gpu());
  for (double t = 700; t < 1400; t += 1000.0 / 30) {
    const std::size_t n = export_spy->frames.size();
    ASSERT_TRUE(e.render_frame(*c2, t, 320, 180));
    EXPECT_EQ(export_spy->frames.size() - n, 1u) << t;
  }
  for (double t : {500.0, 2200.0, 3000.0}) {
    ASSERT_TRUE(e.render_frame(*c2, t, 640, 360));
    write_png(*c2, "frame-" + std::to_string(int(t)));
  }
}

// A split screen's zoom, manual or automatic, enlarges the screen within its pane: every layer of
// the screen stays in the pane, and outside it the frame is the one without the zoom, the camera's
// pane showing the camera.
TEST(SceneBuilder, ASplitScreenZoomStaysInTheScreensPane) {
  const std::pair<const char*, vl_project::ZoomType> kinds_of_zoom[] = {
      {"manual", vl_project::ZoomType::Manual}, {"automatic", vl_project::ZoomType::FollowClickGroups}};
  for (const auto& [name, type] : kinds_of_zoom) {
    SCOPED_TRACE(name);
    const auto split = [type = type](vl_project::Project& p) {
      p.config.default_layout.type = "split-screen";
      p.config.styles.shadow.intensity = 0;  // a shadow may fall outside the pane; nothing else may
      p.scenes.front().zooms.front().type = type;
    };
    auto [zoomed, spy] = open_synthetic(std::string("split-zoom-") + name, split);
    auto [plain, plain_spy] = open_synthetic(std::string("split-plain-") + name, [&](vl_project::Project& p) {
      split(p);
      p.scenes.front().zooms.clear();
    });
    auto compositor = vl_render::Compositor::create(testing::gpu());
    ASSERT_TRUE(compositor);
    ASSERT_TRUE(plain.render_frame(*compositor, 500, 640, 360));
    const auto unzoomed = compositor->read_pixels();
    ASSERT_TRUE(unzoomed);
    ASSERT_TRUE(zoomed.render_frame(*compositor, 500, 640, 360));
    write_png(*compositor, std::string("split-zoom-") + name);
    const auto pixels = compositor->read_pixels();
    ASSERT_TRUE(pixels);
    ASSERT_EQ(zoomed.pose.screen.level, 2);

    const vl::Rect& pane_units = zoomed.pose.geometry.screen.screen_frame;
    const vl::Rect pane{pane_units.x * 0.36, pane_units.y * 0.36, pane_units.width * 0.36, pane_units.height * 0.36};
    ASSERT_LT(pane.width, 400);  // the left part of the 640 pixels, beside the camera's pane
    for (const Layer& layer : zoomed.rebuild_frame().layers) {
      const auto* screen = std::get_if<Layer::Screen>(&layer.kind);
      const auto* mask = std::get_if<Layer::Mask>(&layer.kind);
      const auto* blur = mask ? std::get_if<Layer::Mask::Blur>(&mask->kind) : nullptr;
      const vl::Rect* dst = screen ? &screen->dst : blur ? &blur->dst : nullptr;
      if (!dst) continue;
      SCOPED_TRACE(layer.kind.index());
      EXPECT_GE(dst->x, pane.x - 1e-6);
      EXPECT_GE(dst->y, pane.y - 1e-6);
      EXPECT_LE(dst->x + dst->width, pane.x + pane.width + 1e-6);
      EXPECT_LE(dst->y + dst->height, pane.y + pane.height + 1e-6);
    }

    // Pixels: outside the pane (one pixel of its anti-aliased edge aside) as without the zoom;
    // inside it the zoom shows.
    std::size_t changed_outside = 0, outside = 0, changed_inside = 0, in_pane = 0;
    for (std::uint32_t y = 0; y < 360; ++y) {
      for (std::uint32_t x = 0; x < 640; ++x) {
        const std::size_t i = (std::size_t(y) * 640 + x) * 4;
        bool differs = false;
        for (int k = 0; k < 3; ++k) differs = differs || std::abs(int((*pixels)[i + k]) - int((*unzoomed)[i + k])) > 2;
        const double px = x, py = y;  // the pixel covers [px, px + 1) x [py, py + 1)
        const bool beyond = px + 1 <= pane.x - 1 || px >= pane.x + pane.width + 1 || py + 1 <= pane.y - 1 ||
                            py >= pane.y + pane.height + 1;
        const bool within = px >= pane.x + 1 && px + 1 <= pane.x + pane.width - 1 && py >= pane.y + 1 &&
                            py + 1 <= pane.y + pane.height - 1;
        if (beyond) {
          ++outside;
          changed_outside += differs;
        } else if (within) {
          ++in_pane;
          changed_inside += differs;
        }
      }
    }
    EXPECT_GT(outside, 0u);
    EXPECT_EQ(changed_outside, 0u) << "of " << outside << " pixels beside the screen's pane";
    EXPECT_GT(changed_inside, in_pane / 4);
  }
}

}  // namespace
}  // namespace vl_session
