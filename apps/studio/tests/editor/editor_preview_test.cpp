// The preview panel and what it carries: crop mode and its row, the view controls and output
// format, the tool bar, the handles of masks and crop, the rendered frame and the zoom badge.
#include "support/png_file.h"
#include "support/editor_frames.h"

#include "ui/input.h"
#include "ui/png.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace vorelle::editor::testing {
namespace {

TEST(CropMode, TheFormatLabelIsItsFirstWord) {
  EXPECT_EQ(screen::format_label(std::nullopt), "Auto");
  EXPECT_EQ(screen::format_label(9.0 / 16.0), "Vertical");
  EXPECT_EQ(screen::format_label(16.0 / 9.0), "Wide");
  EXPECT_EQ(screen::format_label(2.35), "2.350");
}

TEST(CropMode, StartingStopsPlaybackAndClampsTheProjectsCrop) {
  struct Case {
    vl_project::Rect crop;
    Crop started;
  };
  for (const Case& c : {Case{{0, 0, 0.01, 1}, {0, 0, 0.05, 1}}, Case{{0.9, 0, 0.5, 1}, {0.5, 0, 0.5, 1}}}) {
    Opened o = open_fixture("crop-start", [&](vl_project::Project& p) { p.config.crop.rect01 = c.crop; });
    o->playhead = 700;
    o->toggle_playback();
    screen::start_crop_mode(*o);
    EXPECT_FALSE(o->playing);
    EXPECT_DOUBLE_EQ(o->playhead, 700);
    ASSERT_TRUE(o->crop_mode);
    EXPECT_EQ(o->crop_mode->rect, c.started);
  }
}

TEST(CropMode, TheRowsButtonsResetCancelAndDone) {
  Opened o = open_fixture("crop-row");
  EditorFrames f(o);
  f.frame();
  EXPECT_FALSE(f.has("crop reset"));
  f.click("crop");
  ASSERT_TRUE(o->crop_mode);
  EXPECT_TRUE(f.has("crop reset"));  // in the very frame crop mode started
  o->crop_mode->rect = Crop{0.1, 0.1, 0.5, 0.5};
  f.click("crop reset");
  EXPECT_EQ(o->crop_mode->rect, (Crop{0, 0, 1, 1}));
  f.click("crop done");
  EXPECT_FALSE(o->crop_mode);
  EXPECT_TRUE(o->document.history.undo_steps().empty());  // full frame already: nothing committed

  f.click("crop");
  o->crop_mode->rect = Crop{0.1, 0.1, 0.5, 0.5};
  f.click("crop cancel");
  EXPECT_FALSE(o->crop_mode);
  EXPECT_EQ(o->project().config.crop.rect01, (vl_project::Rect{0, 0, 1, 1}));

  f.click("crop");
  o->crop_mode->rect = Crop{0.1, 0.1, 0.5, 0.5};
  f.click("crop");  // the second click applies
  EXPECT_FALSE(o->crop_mode);
  EXPECT_EQ(o->project().config.crop.rect01, (vl_project::Rect{0.1, 0.1, 0.5, 0.5}));
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
}

TEST(ViewMenu, PreviewSizeStepsStayInRange) {
  EXPECT_FLOAT_EQ(screen::preview_scale_up(2.8f), 3.0f);
  EXPECT_FLOAT_EQ(screen::preview_scale_down(0.55f), 0.5f);
  float s = 1;
  for (int i = 0; i < 6; ++i) s = screen::preview_scale_up(s);
  EXPECT_NEAR(s, 2.313, 0.001);
  s = 1;
  for (int i = 0; i < 5; ++i) s = screen::preview_scale_down(s);
  EXPECT_FLOAT_EQ(s, 0.5f);
}

TEST(ViewMenu, APictureZoomedPastItsAreaLeavesTheRowAboveUsable) {
  Opened o = open_fixture("preview-zoomed");
  EditorFrames f(o);
  f.frame();
  const ui::Rect row_button = f.control("preview size -");
  o->preview_scale = 3;
  f.frame();
  EXPECT_LT(f.control("preview").min.y, row_button.min.y) << "the picture reaches over the row";
  // The click lands on the row's button, not on the picture (which would start playback).
  f.click("preview size -");
  EXPECT_LT(o->preview_scale, 3);
  EXPECT_FALSE(o->playing);
}

TEST(ViewMenu, QualityMarksTheProjectForTheAutomaticSave) {
  Opened o = open_fixture("view-quality");
  EditorFrames f(o);
  f.frame();
  ASSERT_TRUE(f.until_preview());
  f.click("preview quality");
  f.frame();
  f.click("quality Performance");
  EXPECT_TRUE(o->preview_performance);
  EXPECT_TRUE(o->dirty);
  f.frame();
  EXPECT_EQ(o->preview_height, 720u);
  EXPECT_TRUE(o->document.history.undo_steps().empty());
  o.clock->advance(std::chrono::milliseconds(1500));
  f.frame();
  EXPECT_FALSE(o->dirty);
}

TEST(ViewMenu, OutputFormats) {
  Opened o = open_fixture("view-format", [](vl_project::Project& p) {
    p.config.output.extra.insert("vlFormat", vl_json::Value("tiktok"));
    p.config.output.aspect_ratio.ratio = 16.0 / 9.0;
  });
  EditorFrames f(o);
  f.frame();
  f.click("format");
  f.frame();
  ASSERT_TRUE(f.has("format Square 1:1"));
  f.click("format Square 1:1");
  EXPECT_EQ(o->project().config.output.aspect_ratio.ratio, 1.0);
  EXPECT_FALSE(o->project().config.output.extra.contains("vlFormat"));
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  f.frame();
  EXPECT_FALSE(f.has("format Auto"));  // the menu closed
  // The format already set still makes a step; auto keeps a platform format.
  o->project().config.output.extra.insert("vlFormat", vl_json::Value("tiktok"));
  screen::choose_output_format(*o, screen::kOutputFormats[2]);
  EXPECT_EQ(o->document.history.undo_steps().size(), 2u);
  EXPECT_FALSE(o->project().config.output.extra.contains("vlFormat"));
  o->project().config.output.extra.insert("vlFormat", vl_json::Value("tiktok"));
  screen::choose_output_format(*o, screen::kOutputFormats[0]);
  EXPECT_TRUE(o->project().config.output.extra.contains("vlFormat"));
  EXPECT_FALSE(o->project().config.output.aspect_ratio.ratio);
}

TEST(ToolBar, SlotsOfTheAvailableHeight) {
  const std::pair<float, int> cases[] = {{67, 0}, {68, 1}, {115, 1}, {116, 2}, {260, 5}, {307, 5}, {308, 6}, {900, 18}};
  for (auto [h, slots] : cases) EXPECT_EQ(screen::tool_slots(h), slots) << h;
}

TEST(ToolBar, ATallerWindowOnceForAShortArea) {
  struct Case {
    float inner;
    std::optional<screen::Growth> growth;
  };
  for (const Case& c : {Case{600, screen::Growth{658, 161}}, Case{900, screen::Growth{920, 30}}, Case{930, std::nullopt}}) {
    SCOPED_TRACE(c.inner);
    const auto g = screen::tool_bar_growth(c.inner, 250, 1000);
    ASSERT_EQ(g.has_value(), c.growth.has_value());
    if (g) {
      EXPECT_FLOAT_EQ(g->height, c.growth->height);
      EXPECT_FLOAT_EQ(g->top, c.growth->top);
    }
  }
  // On screen: the seventh frame asks, once.
  Opened o = open_fixture("tool-grow");
  EditorFrames f(o, {1280, 560});
  f.runner().window().monitor = ui::Vec2{1920, 1000};
  f.runner().window().position = ui::Vec2{100, 40};
  for (int i = 0; i < 6; ++i) f.frame();
  EXPECT_TRUE(f.runner().window().sent<ui::cmd::Resize>().empty());
  f.frame();
  ASSERT_EQ(f.runner().window().sent<ui::cmd::Resize>().size(), 1u);
  EXPECT_EQ(f.runner().window().sent<ui::cmd::Move>().back().position.x, 100);
  for (int i = 0; i < 10; ++i) f.frame();
  EXPECT_EQ(f.runner().window().sent<ui::cmd::Resize>().size(), 1u);
}

TEST(ToolBar, ButtonsAndTheMoreToolsMenuByHeight) {
  Opened o = open_fixture("tool-buttons");
  {
    EditorFrames f(o, {1280, 1000});
    f.frame();
    for (const char* t : {"tool Text", "tool Image or video", "tool Transition", "tool Blur mask",
                          "tool Automatic zooms", "tool Voice-over"})
      EXPECT_TRUE(f.has(t)) << t;
    EXPECT_FALSE(f.has("tool More tools"));
    o->playhead = 400;
    f.click("tool Blur mask");
    EXPECT_EQ(o->project().scenes.front().masks.size(), 1u);
  }
  o->bar_frames = 7;  // no growth
  EditorFrames short_window(o, {1280, 370});
  short_window.frame();
  EXPECT_TRUE(short_window.has("tool More tools"));
  EXPECT_FALSE(short_window.has("tool Image or video"));
  short_window.click("tool More tools");
  short_window.frame();
  for (const char* row : {"menu Title over the video", "menu Title card", "menu Image or video", "menu Transition",
                          "menu Blur mask", "menu Automatic zooms", "menu Voice-over"})
    EXPECT_TRUE(short_window.has(row)) << row;
}

TEST(PreviewHandles, HitTestWithinTenPixels) {
  const ui::Rect r{{100, 100}, {300, 200}};
  EXPECT_EQ(screen::hit_edge({308, 150}, r), (EdgeGrab{1, 0}));
  EXPECT_FALSE(screen::hit_edge({312, 150}, r));
  EXPECT_EQ(screen::hit_edge({200, 150}, r), (EdgeGrab{0, 0}));
  EXPECT_EQ(screen::hit_edge({95, 205}, r), (EdgeGrab{-1, 1}));
  EXPECT_EQ(screen::hit_edge({105, 150}, ui::Rect{{100, 100}, {115, 200}}), (EdgeGrab{-1, 0}));  // narrow: the left edge
}

// A project whose mask over the whole first slice has two overlapping rectangles.
void two_rect_mask(vl_project::Project& p) {
  vl_project::Mask m;
  m.id = "m1";
  m.source_start_ms = 0;
  m.source_end_ms = 3000;
  m.type = "blur";
  m.bounds = {{40, 40, 120, 80}, {80, 60, 120, 80}};
  p.scenes.front().masks.push_back(m);
}

TEST(PreviewHandles, AMaskDragIsOneStepTheLaterRectangleWinsASubPixelDragIsNone) {
  Opened o = open_fixture("handles-mask", two_rect_mask);
  EditorFrames f(o);
  o->select_mask("m1");
  f.frame();
  ASSERT_TRUE(f.until_preview());
  f.frame();
  ASSERT_TRUE(o->session.screen_drawn);
  const ui::Rect image = f.control("preview");
  const auto [W, H] = o->session.source_size_at(o->playhead);
  const float s = image.width() / o->preview_width;
  const vl::Rect& place = o->session.screen_dst;
  auto to_screen = [&, W = W, H = H](double x, double y) {
    return ui::Vec2{image.min.x + float(place.x * s + x / W * place.width * s),
                    image.min.y + float(place.y * s + y / H * place.height * s)};
  };
  const auto first = o->project().scenes.front().masks.front().bounds[0];
  // The overlap of both: the later one moves.
  const ui::Vec2 from = to_screen(130, 100);
  f.drag(from, {from.x + 30, from.y + 10});
  const auto& b = o->project().scenes.front().masks.front().bounds;
  EXPECT_EQ(b[0], first);
  EXPECT_GT(b[1].x, 80);
  EXPECT_DOUBLE_EQ(b[1].width, 120);
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  // Less than half a source pixel: nothing.
  const float half_px = 0.4f * float(place.width * s / W);
  const ui::Vec2 at = to_screen(b[1].x + 60, b[1].y + 40);
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::PointerMoved{{at.x + half_px, at.y}}});
  f.frame({ui::ev::Button{0, false}});
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
}

TEST(PreviewHandles, CropEnterAppliesEscapeLeavesBothAtOnceApplies) {
  Opened o = open_fixture("handles-crop");
  EditorFrames f(o);
  f.frame();
  screen::start_crop_mode(*o);
  f.frame();
  ASSERT_TRUE(f.until_preview());
  f.frame();
  // Drag the right edge half way in.
  const ui::Rect c = f.control("crop rect");
  f.drag({c.max.x - 2, c.center().y}, {c.center().x, c.center().y});
  ASSERT_TRUE(o->crop_mode);
  EXPECT_NEAR(o->crop_mode->rect.w, 0.5, 0.02);
  f.key(ui::key::Escape);
  EXPECT_FALSE(o->crop_mode);
  EXPECT_EQ(o->project().config.crop.rect01.width, 1);

  screen::start_crop_mode(*o);
  o->crop_mode->rect = Crop{0, 0, 0.6, 1};
  f.frame();
  f.frame({ui::ev::Key{ui::key::Enter, true}, ui::ev::Key{ui::key::Escape, true}});
  f.frame({ui::ev::Key{ui::key::Enter, false}, ui::ev::Key{ui::key::Escape, false}});
  EXPECT_FALSE(o->crop_mode);
  EXPECT_DOUBLE_EQ(o->project().config.crop.rect01.width, 0.6);
}

TEST(PreviewPanel, RenderAndImageSizes) {
  Opened wide = open_fixture("panel-wide", [](vl_project::Project& p) { p.config.output.aspect_ratio.ratio = 16.0 / 9.0; });
  wide->preview_performance = true;
  EXPECT_EQ(screen::preview_render_size(*wide), (std::pair<std::uint32_t, std::uint32_t>{1280, 720}));
  Opened tall = open_fixture("panel-tall", [](vl_project::Project& p) { p.config.output.aspect_ratio.ratio = 9.0 / 16.0; });
  EXPECT_EQ(screen::preview_render_size(*tall), (std::pair<std::uint32_t, std::uint32_t>{608, 1080}));

  const ui::Vec2 a = screen::preview_image_size({800, 300}, 16.0 / 9.0, 1);
  EXPECT_NEAR(a.x, 533.3, 0.05);
  EXPECT_FLOAT_EQ(a.y, 300);
  const ui::Vec2 b = screen::preview_image_size({800, 600}, 16.0 / 9.0, 0.5);
  EXPECT_FLOAT_EQ(b.x, 400);
  EXPECT_FLOAT_EQ(b.y, 225);
}

TEST(PreviewPanel, OneErrorPerPositionAndTheRateOfTheSliceUnderThePlayhead) {
  Opened o = open_fixture("panel-error", [](vl_project::Project& p) { slices_of(p, {{0, 3000}}, 0.5); });
  EditorFrames f(o);
  o->playing = true;
  o->play_clock = o.clock->now;
  f.frame();
  EXPECT_DOUBLE_EQ(o->session.playback_rate, 2);
  o->playing = false;
  o->playhead = 100;
  f.frame();
  EXPECT_DOUBLE_EQ(o->session.playback_rate, 1);
  ASSERT_TRUE(o->preview_texture);

  // The recording gone: one error for a position, again after the playhead moves. The sources
  // are the seeker's while it decodes: it hands them back before they are replaced, and the
  // error comes once its decode has failed.
  o->seeker->settle();
  o->session.screen = vl_session::source::VideoSource{};
  std::filesystem::remove_all(o.dir / "recording");
  o->preview_rendered_at.reset();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do f.frame();
  while (!o->status && std::chrono::steady_clock::now() < until);
  ASSERT_TRUE(o->status) << "no error for the missing recording";
  EXPECT_TRUE(o->status->text.starts_with("Preview error: "));
  o->status.reset();
  f.frame();
  f.frame();
  EXPECT_FALSE(o->status);
}

// Seeks and draws frames until the preview shows that moment, and one frame more for what is
// drawn over it.
void seek_and_draw(Opened& o, EditorFrames& f, double ms) {
  o->seek(ms);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do f.frame();
  while (o->preview_rendered_at != ms && std::chrono::steady_clock::now() < until);
  ASSERT_EQ(o->preview_rendered_at, ms) << "the preview never drew the seek";
  f.frame();
}

// A picture the recording cannot give (a segment of its file cut short, or deleted) is named
// over the preview, the file and the times over which it gives none, as long as the playhead
// stays there; the status line and the log have it too. A time the file still holds, after the
// damage too, shows its picture and no note.
TEST(PreviewPanel, APictureTheRecordingCannotGiveIsNamedOverThePreview) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "cut");
    Opened o;
    o.dir = vl_session::testing::make_package("panel-cut", false, [](vl_project::Project& p) { slices_of(p, {{0, 4000}}); });
    if (deleted) vl_session::testing::use_recorder_segments_without(o.dir, 1);
    else vl_session::testing::use_recorder_segments(o.dir, 1);
    open_editor_over_package(o);
    ASSERT_TRUE(o.editor);
    EditorFrames f(o);
    auto seek = [&](double ms) {
      o->status.reset();
      seek_and_draw(o, f, ms);
    };
    struct Case {
      double at;
      bool named;  // the picture is missing there
    };
    for (const Case c : {Case{500, false}, Case{1700, true}, Case{3500, false}, Case{1800, true}, Case{2500, false},
                         Case{200, false}}) {
      SCOPED_TRACE(c.at);
      seek(c.at);
      EXPECT_EQ(f.has("preview note"), c.named);
      if (!c.named) {
        EXPECT_FALSE(o->status) << o->status->text;
        continue;
      }
      ASSERT_TRUE(o->status);
      EXPECT_EQ(o->status->text,
                "Preview error: the screen video screen.m3u8 has no pictures from 00:01 to 00:02 of its 00:04 (the "
                "file is cut or damaged)");
      if (f.has("preview note") && f.has("preview")) {
        const ui::Rect note = f.control("preview note"), picture = f.control("preview");
        EXPECT_TRUE(picture.contains(note.min) && picture.contains(note.max));
      }
    }
  }
}

// A recording's file that is there but cannot be read is named over the preview, by file, with
// the picture drawn as the rest of the recording gives it.
TEST(PreviewPanel, ACursorFileThatCannotBeReadIsNamedOverThePreview) {
  Opened o;
  o.dir = vl_session::testing::make_package("panel-cursors", false);
  vl_session::testing::write_text(o.dir / "recording" / "cursors.json", "\x89 not a list");
  open_editor_over_package(o);
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  seek_and_draw(o, f, 500);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(f.has("preview note"));
  EXPECT_EQ(o->preview_note, "The video goes without the cursor's recorded pictures: cursors.json cannot be read (the "
                             "file is cut or damaged).");
  EXPECT_TRUE(o->preview_texture);
}

// A playlist that opening wrote again from its segments (its recorder ended before writing it)
// is told over the preview, as a file that cannot be read is, with the length it now lists.
TEST(PreviewPanel, APlaylistWrittenAgainOnOpeningIsNamedOverThePreview) {
  Opened o;
  o.dir = vl_session::testing::make_package("panel-mended", false);
  vl_session::testing::use_recorder_segments(o.dir);
  std::filesystem::remove(o.dir / "recording" / "screen.m3u8");
  open_editor_over_package(o);
  ASSERT_TRUE(o.editor);
  EditorFrames f(o);
  seek_and_draw(o, f, 500);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(f.has("preview note"));
  EXPECT_EQ(o->preview_note, "The recording's screen.m3u8 was made from its whole segments on disk: 4 s.");
  EXPECT_TRUE(o->preview_texture);
}

TEST(PreviewPanel, TheZoomBadgeFrom1Point02) {
  Opened o = open_fixture("panel-badge");
  auto& cam = o->session.zoom_camera;
  cam.layout.screen_content.width = 1000;
  cam.width.position = 1500;
  EXPECT_DOUBLE_EQ(screen::preview_zoom(*o), 1.5);
  cam.width.position = 1010;
  EXPECT_LT(screen::preview_zoom(*o), 1.02);
}

TEST(PreviewPanel, AfterASeekThePreviewEqualsTheFrameTool) {
  Opened o = open_fixture("panel-pixels");
  EditorFrames f(o);
  f.frame();
  o->preview_performance = true;
  o->playhead = 1500;
  f.frame();
  ASSERT_TRUE(f.until_preview());
  ASSERT_TRUE(o->preview_texture);
  auto pixels = o->compositor.read_pixels();
  vl_session::testing::gpu().release_current();
  ASSERT_TRUE(pixels);
  const auto out = o.dir.parent_path() / "frame.png";
  vl_platform::Command cmd{VL_FRAME_BIN, {o.dir.string(), "1500", out.string(), "--height", "720"}};
  auto child = vl_platform::ChildProcess::spawn(cmd);
  ASSERT_TRUE(child);
  auto code = child->wait();
  ASSERT_TRUE(code);
  ASSERT_EQ(*code, 0u);
  auto png = vorelle::testing::read_png_file(out);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, o->preview_width);
  ASSERT_EQ(png->height, 720u);
  ASSERT_EQ(png->pixels.size(), pixels->size());
  int worst = 0;
  for (std::size_t i = 0; i < pixels->size(); ++i) worst = std::max(worst, std::abs(int((*pixels)[i]) - int(png->pixels[i])));
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace vorelle::editor::testing
