#include <algorithm>
#include <fstream>
#include <tuple>

#include <gtest/gtest.h>

#include "layer_kinds.h"
#include "package_fixture.h"
#include "vl_project/new_items.h"
#include "vl_project/transcript_files.h"
#include "vl_image/png_encode.h"
#include "vl_session/edit_session.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;
using vl_render::Layer;

std::string event(const char* type, double process_ms, const std::string& more) {
  return R"({"type": ")" + std::string(type) + R"(", "processTimeMs": )" + std::to_string(process_ms) +
         R"(, "unixTimeMs": 0)" + more + "}";
}

std::string at(double x, double y) {
  return R"(, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "cursorId": "arrow")";
}

// The screen recording (320 x 180, started at process time 1000) with the pointer gliding to the
// middle and pressing there at 1400 ms, command-C typed at 1200 ms, the microphone saying
// "Hello overlay world" from 1000 ms and a title over the whole slice. At 1500 ms every
// overlay is on screen. `camera` adds the camera's recording.
fs::path overlay_package(const std::string& name, bool camera = false) {
  const fs::path dir = testing::make_package(name, camera, [](vl_project::Project& p) {
    auto& cursor = p.config.cursor;
    cursor.set.id = "macos";
    cursor.click_effect = vl_project::ClickEffect{vl_project::ClickEffect::Type::Circle, {}};
    p.config.captions.enable_shortcuts = true;
    p.config.captions.vl_style = "highlight";
    p.config.captions.words_reveal = "word-by-word";
    vl_project::Clip title;
    title.id = "title";
    title.source_end_ms = 3000;
    title.text = vl_project::TextStyle{};
    title.text->content = "Your *title* here";
    title.text->subtitle = "and a subtitle";
    title.text->position01 = {0.06, 0.18};
    vl_project::Track track;
    track.id = "t";
    track.kind = vl_project::ItemTrackKind::Text;
    track.clips = {title};
    vl_project::tracks::write_tracks(p.scenes.front(), {track});
  });
  const fs::path rec = dir / "recording";
  std::string metadata = testing::display_metadata(camera);
  metadata.resize(metadata.size() - 2);  // reopen the recorder list
  metadata += R"(, {"id": "channel-3-input", "type": "input", "sessions": [{"durationMs": 4000,
      "processTimeStartMs": 1000, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4000,
      "mouseMovesFilename": "mousemoves-0.json", "mouseClicksFilename": "mouseclicks-0.json",
      "keyStrokesFilename": "keystrokes-0.json"}]},
    {"id": "channel-4-microphone", "type": "microphone", "sessions": [{"durationMs": 4000,
      "processTimeStartMs": 1000, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4000,
      "outputFilename": "mic.m4a"}]}]})";
  testing::write_text(rec / "metadata.json", metadata);
  std::string moves = "[";
  for (int i = 0; i <= 10; ++i) {
    moves += (i ? ", " : "") + event("mouseMoved", 2000 + 45 * i, at(40 + 12 * i, 30 + 6 * i));
  }
  testing::write_text(rec / "mousemoves-0.json", moves + "]");
  testing::write_text(rec / "mouseclicks-0.json", "[" + event("mouseDown", 2400, at(160, 90)) + ", " +
                                                       event("mouseUp", 2700, at(160, 90)) + "]");
  testing::write_text(rec / "keystrokes-0.json",
                      "[" + event("keyDown", 2200, R"(, "activeModifiers": ["command"], "character": "c", "keyCode": 8)") +
                          "]");
  std::vector<vl_project::TranscriptItem> words;
  for (const auto& [start, text] : {std::pair{1000.0, "Hello"}, {1350.0, "overlay"}, {1750.0, "world"}}) {
    words.push_back({std::uint32_t(words.size()), start, start + 300, text, {}, {}});
  }
  EXPECT_TRUE(vl_project::write_transcript_file(
      dir, vl_project::new_microphone_transcript(0, vl_project::Generator{"whisper", "base", {}, {}, {}}, words)));
  return dir;
}

// The screen recording of overlay_package with the pointer resting at (60, 40) from before the
// recording's start (process time 900, the screen's first frame at 1000) until it jumps to
// (250, 140) at 3000 ms.
fs::path resting_pointer_package(const std::string& name, double shake_threshold) {
  const fs::path dir = testing::make_package(name, false, [shake_threshold](vl_project::Project& p) {
    p.config.cursor.set.id = "macos";
    p.config.cursor.remove_shake_treshold = shake_threshold;
  });
  const fs::path rec = dir / "recording";
  std::string metadata = testing::display_metadata(false);
  metadata.resize(metadata.size() - 2);  // reopen the recorder list
  metadata += R"(, {"id": "channel-3-input", "type": "input", "sessions": [{"durationMs": 4000,
      "processTimeStartMs": 880, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4000,
      "mouseMovesFilename": "mousemoves-0.json"}]}]})";
  testing::write_text(rec / "metadata.json", metadata);
  std::string moves = "[" + event("mouseMoved", 900, at(60, 40));
  for (int i = 0; i < 4; ++i) moves += ", " + event("mouseMoved", 3000 + 40 * i, at(250, 140));
  testing::write_text(rec / "mousemoves-0.json", moves + "]");
  return dir;
}

using namespace testing;  // the layer kinds

TEST(FrameOverlays, ARecordedFrameCarriesCursorClickTitleCaptionAndBadge) {
  auto session = EditSession::open(overlay_package("overlay-frame"), testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  EditSession& s = *session;
  ASSERT_EQ(s.captions.words.size(), 3u);
  ASSERT_EQ(s.shortcuts.keystrokes.size(), 1u);
  EXPECT_EQ(s.shortcuts.keystrokes[0].keys, (std::vector<std::string>{"⌘", "C"}));

  auto frame = s.build_frame(1500, 640, 360);
  ASSERT_TRUE(frame) << frame.error().text();
  // Screen, click, cursor, then title, caption and badge (the last two are sprites).
  EXPECT_EQ(kinds(*frame), (std::vector<std::size_t>{kScreen, kClick, kCursor, kOverlay, kCursor, kCursor}));
  const auto& cursor = std::get<Layer::Cursor>(frame->layers[2].kind);
  EXPECT_EQ(cursor.texture.label(), "cursor macos/arrow");
  // Resting on the press point, the middle of the screen.
  const auto& screen = std::get<Layer::Screen>(frame->layers[0].kind);
  EXPECT_NEAR(cursor.pivot.x, screen.dst.x + screen.dst.width / 2, 0.5);
  EXPECT_EQ(std::get<Layer::Click>(frame->layers[1].kind).center, cursor.pivot);
  const auto& caption = std::get<Layer::Cursor>(frame->layers[4].kind);
  const auto& badge = std::get<Layer::Cursor>(frame->layers[5].kind);
  EXPECT_EQ(caption.texture.label(), "caption");
  EXPECT_EQ(badge.texture.label(), "shortcut");
  // The badges sit 1.9 caption sizes above the captions' margin.
  EXPECT_NEAR(badge.dst.y + badge.dst.height, 360 - 0.045 * 360 - 0.05 * 360 * 1.9, 1);
  EXPECT_LT(badge.dst.y + badge.dst.height, caption.dst.y + caption.dst.height / 2);
  EXPECT_EQ(s.item_boxes.size(), 1u);
  EXPECT_TRUE(s.item_boxes.contains("title"));

  // Later the press, the badge and the caption's page are over.
  auto later = s.build_frame(2900, 640, 360);
  ASSERT_TRUE(later);
  EXPECT_EQ(kinds(*later), (std::vector<std::size_t>{kScreen, kCursor, kOverlay}));

  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  const auto drawn = s.render_frame(*compositor, 1500, 640, 360);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(*drawn, s.item_boxes);  // the boxes come back with the frame drawn
  auto pixels = compositor->read_pixels();
  ASSERT_TRUE(pixels);
  auto png = vl_image::encode_png(vl::RgbaImage{640, 360, *pixels}, vl_image::kFastPng);
  ASSERT_TRUE(png);
  fs::create_directories(fs::path(VL_TEST_TMP) / "frames");
  std::ofstream(fs::path(VL_TEST_TMP) / "frames" / "overlays.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
}

// Until the pointer first moves, the cursor is drawn where the pointer rested when the
// recording began, whether or not the spike filter is on.
TEST(FrameOverlays, TheCursorRestsWhereThePointerWasAtTheStartUntilItFirstMoves) {
  for (double threshold : {0.0, 50.0}) {
    SCOPED_TRACE(threshold);
    auto session = EditSession::open(resting_pointer_package("resting-pointer", threshold), testing::gpu());
    ASSERT_TRUE(session) << session.error().text();
    const auto pivot_at = [&](double ms) {
      auto frame = session->build_frame(ms, 640, 360);
      EXPECT_TRUE(frame) << frame.error().text();
      const auto& screen = std::get<Layer::Screen>(frame->layers.at(0).kind);
      for (const Layer& l : frame->layers) {
        if (const auto* cursor = std::get_if<Layer::Cursor>(&l.kind); cursor && cursor->texture.label().starts_with("cursor"))
          return std::pair{(cursor->pivot.x - screen.dst.x) / screen.dst.width * 320,
                           (cursor->pivot.y - screen.dst.y) / screen.dst.height * 180};
      }
      ADD_FAILURE() << "no cursor at " << ms;
      return std::pair{-1.0, -1.0};
    };
    for (double ms : {0.0, 500.0, 1900.0}) {
      const auto [x, y] = pivot_at(ms);
      EXPECT_NEAR(x, 60, 1) << ms;
      EXPECT_NEAR(y, 40, 1) << ms;
    }
    const auto [x, y] = pivot_at(3900);
    EXPECT_NEAR(x, 250, 2);
    EXPECT_NEAR(y, 140, 2);
  }
}

// Composing the last frame again (for a second picture of it, or after an edit that moved no
// time) gives the same frame and the same pixels, and leaves every spring where it was.
TEST(FrameOverlays, ARebuiltFrameIsTheSameAndMovesNoSpring) {
  auto session = EditSession::open(overlay_package("overlay-rebuild", true), testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  EditSession& s = *session;
  s.package.project.scenes.front().zooms.push_back(vl_project::new_follow_click_zoom(1000, 2000, 2));
  s.rebuild();
  // Frame by frame into the zoom while the pointer glides, so the zoom and the cursor move.
  for (double t = 900; t < 1200; t += 33) ASSERT_TRUE(s.build_frame(t, 640, 360));
  const auto built = s.build_frame(1200, 640, 360);
  ASSERT_TRUE(built) << built.error().text();
  const auto motion = [&s] {
    const auto& c = s.cursor_motion;
    return std::tuple{s.zoom_camera.x, s.zoom_camera.y, s.zoom_camera.width, s.zoom_camera.height, c.x,
                      c.y,             c.scale,         c.tilt,              s.camera_rect,        s.previous_time};
  };
  const auto moving = motion();
  ASSERT_NE(s.zoom_camera.width.velocity, 0);
  ASSERT_NE(s.cursor_motion.x.velocity, 0);
  ASSERT_TRUE(std::ranges::any_of(built->layers, [](const Layer& l) { return l.kind.index() == kCamera; }));

  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  const auto pixels_of = [&](const vl_render::Frame& f) {
    EXPECT_TRUE(compositor->render(f));
    auto pixels = compositor->read_pixels();
    EXPECT_TRUE(pixels);
    return pixels ? *pixels : std::vector<std::uint8_t>{};
  };
  const auto first = pixels_of(*built);
  for (int again = 0; again < 2; ++again) {
    const vl_render::Frame rebuilt = s.rebuild_frame();
    EXPECT_EQ(rebuilt, *built);
    EXPECT_EQ(pixels_of(rebuilt), first);
    EXPECT_EQ(motion(), moving);
  }
}

}  // namespace
}  // namespace vl_session
