// The timeline with chapters, masks and zooms (one switched off) and an open clip menu, and the
// timeline with its audio block and layer lanes, drawn in a window of the X display and written
// as pictures to look at.
#include "app/editor/panels/timeline/timeline.h"
#include "app/shell/app.h"
#include "scoped_env.h"
#include "support/audio_items.h"
#include "support/editor_fixture.h"
#include "support/xvfb.h"
#include "ui/context.h"
#include "ui/png.h"
#include "ui/runner.h"
#include "vl_project/chapters.h"
#include "vl_project/media.h"
#include "vl_project/new_items.h"
#include "widgets/fonts.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <iterator>

namespace vorelle::timeline {
namespace {

namespace fs = std::filesystem;
using editor::testing::open_fixture;
using editor::testing::slices_of;

TEST(TimelineScreen, LanesAndAnOpenClipMenu) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  auto ed = open_fixture("timeline-screen", [](vl_project::Project& p) {
    slices_of(p, {{0, 1500}, {1500, 4000}});
    auto& scene = p.scenes.front();
    scene.masks = {vl_project::new_mask("sensitive-data", 300, 1300, {}),
                   vl_project::new_mask("highlight", 2000, 3200, {})};
    auto manual = vl_project::new_follow_click_zoom(200, 1400, 1.5);
    manual.type = "manual";
    auto off = vl_project::new_follow_click_zoom(1800, 2600, 2);
    off.is_disabled = true;
    scene.zooms = {manual, off, vl_project::new_follow_click_zoom(3000, 3900, 2.5)};
    vl_project::Chapter intro{"c1", "Intro", 0, std::nullopt, {}}, demo{"c2", "The demo part", 2100, std::nullopt, {}};
    vl_project::tracks::write_chapters(scene, {intro, demo});
  });
  ASSERT_TRUE(ed.editor);
  ed->document.selection.item = editor::selected::Zoom{ed->project().scenes.front().zooms[2].id};
  ed->document.selection.chapter = "c2";
  const fs::path shot = fs::path(VL_TEST_TMP) / "timeline-screen" / "timeline-lanes-clip-menu.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);

  struct Shot : ui::AppHooks {
    editor::Editor* ed = nullptr;
    TimelineState state;
    int frame = 0;
    void update(ui::Context& ctx) override {
      widgets::theme::apply_palette(ctx);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 420));
      ImGui::Begin("timeline", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      if (frame++ == 1) ctx.context_menu().open({"clip", "1", 2500}, {520, 100});
      timeline(ctx, {{0, 0}, {900, 420}}, ed->view(), state);
      ImGui::End();
      ctx.request_repaint();
    }
  };
  ui::NativeOptions opts;
  opts.title = "timeline";
  opts.inner_size = {900, 420};
  opts.screenshot = shot;
  opts.screenshot_after_frames = 8;
  auto failure = ui::run_native(opts, [&](ui::CreationContext&) -> std::unique_ptr<ui::AppHooks> {
    widgets::install_fonts();
    auto app = std::make_unique<Shot>();
    app->ed = ed.editor.get();
    return app;
  });
  vl_session::testing::gpu().release_current();
  ASSERT_FALSE(failure) << failure.value_or("");
  std::ifstream in(shot, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto img = ui::decode_png(bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 900u);
  // The menu opened on the clip and stays open: nothing was chosen.
  EXPECT_TRUE(ed->document.history.undo_steps().empty());
}

TEST(TimelineScreen, AudioRowsVoiceOversMusicAndLayerLanes) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  auto ed = open_fixture("timeline-screen-audio", [](vl_project::Project& p) {
    slices_of(p, {{0, 4000}});
    auto& scene = p.scenes.front();
    auto fast = testing::audio_clip("a2", 2200, 1600, 1);
    fast.speed = 1.5;
    vl_project::tracks::write_audio_clips(scene, std::vector{testing::audio_clip("a1", 0, 2000), fast});
    auto boosted = testing::voice_over("v2", 2500, 1200, 2, "take.m4a");
    boosted.boost_db = 6;
    scene.voice_overs = {testing::voice_over("v1", 200, 1600, 2, "take.m4a"), boosted};
    p.config.audio.background_audio_file_name = "music.m4a";
    p.config.audio.background_audio_volume = 0.6;
    auto part = testing::music("mu1", 300, 3400, 3);
    part.fade_in_ms = 800;
    part.fade_out_ms = 1200;
    vl_project::tracks::write_music_clips(scene, std::vector{part});
    vl_project::Track texts, overlays = vl_project::tracks::new_overlay_track();
    texts.id = "texts";
    texts.kind = vl_project::ItemTrackKind::Text;
    vl_project::Clip title = vl_project::tracks::new_title_clip(400, 1800, "Your *title* here");
    texts.clips = {title};
    vl_project::Clip image;
    image.id = "img";
    image.media = "m1";
    image.output_start_ms = 1500;
    image.source_end_ms = 2000;
    overlays.clips = {image};
    vl_project::tracks::write_tracks(scene, {texts, overlays});
    vl_project::MediaItem media;
    media.id = "m1";
    media.path = "media/1712-screenshot.png";
    media.kind = vl_project::MediaKind::Image;
    vl_project::tracks::write_media(scene, {media});
  });
  ASSERT_TRUE(ed.editor);
  fs::create_directories(ed->project_dir / "voiceovers");
  fs::create_directories(ed->project_dir / "assets");
  fs::copy_file(vl_session::testing::media().tone, ed->project_dir / "voiceovers" / "take.m4a");
  fs::copy_file(vl_session::testing::media().tone, ed->project_dir / "assets" / "music.m4a");
  ed->session.media.microphone_files = {vl_session::testing::media().tone};
  ed->project_changed();
  ed->document.selection.item = editor::selected::VoiceOver{"v1"};
  // The takes, the music and the recorded audio decoded before the first frame.
  TimelineState state;
  const editor::TrackKind mic[] = {editor::TrackKind::Microphone};
  for (int i = 0; i < 1500; ++i) {
    ed->recorded_audio_peaks(state.recorded_peaks, mic);
    const bool takes = ed->audio_source("take.m4a", ed->project_dir / "voiceovers" / "take.m4a", 0) &&
                       ed->audio_source("take.m4a@6.0dB", ed->project_dir / "voiceovers" / "take.m4a", 6) &&
                       ed->audio_source("music.m4a", ed->project_dir / "assets" / "music.m4a", 0);
    if (takes && state.recorded_peaks) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(state.recorded_peaks);
  const fs::path shot = fs::path(VL_TEST_TMP) / "timeline-screen" / "timeline-audio-layers.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);

  struct Shot : ui::AppHooks {
    editor::Editor* ed = nullptr;
    TimelineState* state = nullptr;
    void update(ui::Context& ctx) override {
      widgets::theme::apply_palette(ctx);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 460));
      ImGui::Begin("timeline", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      timeline(ctx, {{0, 0}, {900, 460}}, ed->view(), *state);
      ImGui::End();
      ctx.request_repaint();
    }
  };
  ui::NativeOptions opts;
  opts.title = "timeline";
  opts.inner_size = {900, 460};
  opts.screenshot = shot;
  opts.screenshot_after_frames = 8;
  auto failure = ui::run_native(opts, [&](ui::CreationContext&) -> std::unique_ptr<ui::AppHooks> {
    widgets::install_fonts();
    auto app = std::make_unique<Shot>();
    app->ed = ed.editor.get();
    app->state = &state;
    return app;
  });
  vl_session::testing::gpu().release_current();
  ASSERT_FALSE(failure) << failure.value_or("");
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(state.voice_over_peaks.size(), 2u);
  EXPECT_EQ(state.music_peaks.size(), 1u);
}

}  // namespace
}  // namespace vorelle::timeline
