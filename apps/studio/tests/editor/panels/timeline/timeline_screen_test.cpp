// The timeline with chapters, masks and zooms (one switched off) and an open clip menu, the
// timeline with its audio block and layer lanes, and every lane in each built-in palette, drawn
// in a window of the X display and written as pictures to look at.
#include "support/png_file.h"
#include "app/editor/panels/timeline/audio_rows.h"
#include "app/editor/panels/timeline/timeline.h"
#include "app/editor/panels/timeline/view.h"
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
#include <cstdlib>
#include <fstream>
#include <thread>
#include <iterator>

namespace vorelle::timeline {
namespace {

namespace fs = std::filesystem;
using editor::testing::open_fixture;
using editor::testing::slices_of;

// Two layer lanes: a title from 400 ms and a picture from 1500 ms.
void add_layer_lanes(vl_project::Scene& scene, const std::string& title) {
  // The text track is filled in by hand, while the overlay track comes from its helper and only
  // receives its clip.
  vl_project::Track texts, overlays = vl_project::tracks::new_overlay_track();
  texts.id = "texts";
  texts.kind = vl_project::ItemTrackKind::Text;
  texts.clips = {vl_project::tracks::new_title_clip(400, 1800, title)};
  vl_project::Clip image;
  image.id = "img";
  // Refers by id to the media item written below; the two have to match.
  image.media = "m1";
  image.output_start_ms = 1500;
  image.source_end_ms = 2000;
  overlays.clips = {image};
  // The order here is the order of the lanes: the title's lane first and the picture's below it,
  // where the palette test probes them.
  vl_project::tracks::write_tracks(scene, {texts, overlays});
  vl_project::MediaItem media;
  media.id = "m1";
  // Only the path is recorded; no picture is put there.
  media.path = "media/1712-screenshot.png";
  media.kind = vl_project::MediaKind::Image;
  vl_project::tracks::write_media(scene, {media});
}

// One frame of the timeline at `size` in a window of the X display, written to `shot` and read
// back.
vl::RgbaImage shoot(editor::Editor& ed, TimelineState& state, ui::Vec2 size, const fs::path& shot) {
  fs::create_directories(shot.parent_path());
  // Removes the picture of an earlier run, so that reading it back cannot succeed on an old one.
  fs::remove(shot);
  // Draws the timeline alone, filling the window. It borrows the editor and the state, so both
  // must outlive the run; the caller reads the fitted zoom and scroll out of the state afterwards.
  struct Shot : ui::AppHooks {
    editor::Editor* ed = nullptr;
    TimelineState* state = nullptr;
    ui::Vec2 size;
    void update(ui::Context& ctx) override {
      // Applied in each frame before anything is drawn, from the palettes that are set at that
      // time.
      widgets::theme::apply_palette(ctx);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
      // No padding: the window's clip is the timeline's whole rectangle.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("timeline", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      // Begin has already taken the padding, so it is popped at once and windows opened inside the
      // timeline keep the normal one.
      ImGui::PopStyleVar();
      timeline(ctx, {{0, 0}, size}, ed->view(), *state);
      ImGui::End();
      // The picture is taken only after 8 frames, and no input arrives to cause them, so each
      // frame asks for the next.
      ctx.request_repaint();
    }
  };
  ui::NativeOptions opts;
  opts.title = "timeline";
  opts.inner_size = size;
  opts.screenshot = shot;
  opts.screenshot_after_frames = 8;
  // Fonts are installed while the window is being created, before the first frame lays out text.
  auto failure = ui::run_native(opts, [&](ui::CreationContext&) -> std::unique_ptr<ui::AppHooks> {
    widgets::install_fonts();
    auto app = std::make_unique<Shot>();
    app->ed = &ed;
    app->state = &state;
    app->size = size;
    return app;
  });
  vl_session::testing::gpu().release_current();
  // EXPECT and not ASSERT, because this function returns a value.
  EXPECT_FALSE(failure) << failure.value_or("");
  auto img = vorelle::testing::read_png_file(shot);
  EXPECT_TRUE(img) << shot;
  // A picture that could not be read becomes an empty image. A caller has to check the width
  // before it looks at pixels, as the palette test does.
  return img ? std::move(*img) : vl::RgbaImage{};
}

// How far apart two pixels are: the sum of the colour channels' differences.
int distance(const vl::RgbaImage& img, ui::Vec2 a, ui::Vec2 b) {
  // Coordinates are cut to whole pixels; the image is stored row by row with four bytes to a
  // pixel.
  const auto at = [&](ui::Vec2 p) { return &img.pixels[(std::size_t(p.y) * img.width + std::size_t(p.x)) * 4]; };
  int d = 0;
  // Three channels only, leaving out alpha.
  for (int c = 0; c < 3; ++c) d += std::abs(at(a)[c] - at(b)[c]);
  return d;
}

TEST(TimelineScreen, LanesAndAnOpenClipMenu) {
  const auto display = vorelle::testing::virtual_display();
  // A machine without the virtual display skips the test rather than failing it.
  if (!display) GTEST_SKIP() << "no Xvfb";
  // Set before the window is created, so that it opens on the virtual display.
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  auto ed = open_fixture("timeline-screen", [](vl_project::Project& p) {
    slices_of(p, {{0, 1500}, {1500, 4000}});
    auto& scene = p.scenes.front();
    scene.masks = {vl_project::new_mask("sensitive-data", 300, 1300, {}),
                   vl_project::new_mask("highlight", 2000, 3200, {})};
    auto manual = vl_project::new_follow_click_zoom(200, 1400, 1.5);
    manual.type = "manual";
    auto off = vl_project::new_follow_click_zoom(1800, 2600, 2);
    // The zoom that is switched off, between two that are on.
    off.is_disabled = true;
    scene.zooms = {manual, off, vl_project::new_follow_click_zoom(3000, 3900, 2.5)};
    vl_project::Chapter intro{"c1", "Intro", 0, std::nullopt, {}}, demo{"c2", "The demo part", 2100, std::nullopt, {}};
    vl_project::tracks::write_chapters(scene, {intro, demo});
  });
  ASSERT_TRUE(ed.editor);
  // The selected item and the selected chapter are separate fields, so the picture shows a zoom
  // and a chapter selected at the same time.
  ed->document.selection.item = editor::selected::Zoom{ed->project().scenes.front().zooms[2].id};
  ed->document.selection.chapter = "c2";
  const fs::path shot = fs::path(VL_TEST_TMP) / "timeline-screen" / "timeline-lanes-clip-menu.png";
  fs::create_directories(shot.parent_path());
  // Without this a picture from an earlier run could pass for this one.
  fs::remove(shot);

  // Like the one in shoot(), but it owns its timeline state and counts frames, because it has to
  // open the menu partway through the run.
  struct Shot : ui::AppHooks {
    editor::Editor* ed = nullptr;
    TimelineState state;
    int frame = 0;
    void update(ui::Context& ctx) override {
      widgets::theme::apply_palette(ctx);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 420));
      ImGui::Begin("timeline", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      // True in the second frame only, so the timeline has been laid out once and the menu is
      // opened a single time. The target is the clip with index 1 at 2500 ms, which lies in its
      // 1500 to 4000; the menu is opened before timeline() so that the same frame can draw it.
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
  // The menu opens in the second frame, which leaves it several more to be measured and placed
  // before the picture is taken.
  opts.screenshot_after_frames = 8;
  auto failure = ui::run_native(opts, [&](ui::CreationContext&) -> std::unique_ptr<ui::AppHooks> {
    widgets::install_fonts();
    auto app = std::make_unique<Shot>();
    // Borrowed: `ed` stays the owner and outlives the window.
    app->ed = ed.editor.get();
    return app;
  });
  // Comes before the ASSERTs, so that a failed run releases the GPU as well.
  vl_session::testing::gpu().release_current();
  ASSERT_FALSE(failure) << failure.value_or("");
  const auto img = vorelle::testing::read_png_file(shot);
  ASSERT_TRUE(img);
  // Only the size is checked here; the lanes and the menu are there to be looked at.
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
    // One audio clip at normal speed and one at 1.5, so that both kinds show in the picture.
    fast.speed = 1.5;
    vl_project::tracks::write_audio_clips(scene, std::vector{testing::audio_clip("a1", 0, 2000), fast});
    auto boosted = testing::voice_over("v2", 2500, 1200, 2, "take.m4a");
    // The same file as the first voice-over but 6 dB louder, which makes it a separate decoded
    // source with a waveform of its own.
    boosted.boost_db = 6;
    scene.voice_overs = {testing::voice_over("v1", 200, 1600, 2, "take.m4a"), boosted};
    p.config.audio.background_audio_file_name = "music.m4a";
    p.config.audio.background_audio_volume = 0.6;
    auto part = testing::music("mu1", 300, 3400, 3);
    // Different fades at the two ends, so the picture shows whether they are drawn on the right
    // sides.
    part.fade_in_ms = 800;
    part.fade_out_ms = 1200;
    vl_project::tracks::write_music_clips(scene, std::vector{part});
    add_layer_lanes(scene, "Your *title* here");
  });
  ASSERT_TRUE(ed.editor);
  // The project folder is known only once the fixture is open, so the files that the voice-overs
  // and the music name are put in place here.
  fs::create_directories(ed->project_dir / "voiceovers");
  fs::create_directories(ed->project_dir / "assets");
  fs::copy_file(vl_session::testing::media().tone, ed->project_dir / "voiceovers" / "take.m4a");
  fs::copy_file(vl_session::testing::media().tone, ed->project_dir / "assets" / "music.m4a");
  ed->session.media.microphone_files = {vl_session::testing::media().tone};
  // Called after the files and the microphone recording are in place, so that the editor takes
  // them up.
  ed->project_changed();
  ed->document.selection.item = editor::selected::VoiceOver{"v1"};
  // The takes, the music and the recorded audio decoded before the first frame.
  TimelineState state;
  const editor::TrackKind mic[] = {editor::TrackKind::Microphone};
  // Decoding runs in the background, so this polls for up to 1500 times 20 ms, about 30 seconds,
  // and stops as soon as everything is there.
  for (int i = 0; i < 1500; ++i) {
    ed->recorded_audio_peaks(state.recorded_peaks, mic);
    const bool takes = ed->audio_source("take.m4a", ed->project_dir / "voiceovers" / "take.m4a", 0) &&
                       ed->audio_source("take.m4a@6.0dB", ed->project_dir / "voiceovers" / "take.m4a", 6) &&
                       ed->audio_source("music.m4a", ed->project_dir / "assets" / "music.m4a", 0);
    if (takes && state.recorded_peaks) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(state.recorded_peaks);
  // Passes the state that already holds the recorded peaks, so the waveform does not have to be
  // decoded while the frames are drawn.
  const vl::RgbaImage img =
      shoot(*ed.editor, state, {900, 460}, fs::path(VL_TEST_TMP) / "timeline-screen" / "timeline-audio-layers.png");
  EXPECT_EQ(img.width, 900u);
  // Two waveforms from one file, the plain take and the boosted one.
  EXPECT_EQ(state.voice_over_peaks.size(), 2u);
  EXPECT_EQ(state.music_peaks.size(), 1u);
}

// Every lane's items stand out from the lane around them in each built-in palette: the clip
// bodies and the recording's waveform on them, voice-over and music items, both layer lanes,
// a selected mask and a zoom. Each box is probed just inside its left edge, clear of labels.
TEST(TimelineScreen, EveryLaneStandsOutInEveryPalette) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  auto ed = open_fixture("timeline-screen-palettes", [](vl_project::Project& p) {
    // Two clips, so that the body of each can be probed against the empty lane to the right.
    slices_of(p, {{0, 1500}, {1500, 4000}});
    auto& scene = p.scenes.front();
    scene.voice_overs = {testing::voice_over("v1", 200, 1600, 0, "take.m4a")};
    p.config.audio.background_audio_file_name = "music.m4a";
    vl_project::tracks::write_music_clips(scene, std::vector{testing::music("mu1", 300, 3400, 1)});
    add_layer_lanes(scene, "Title");
    scene.masks = {vl_project::new_mask("sensitive-data", 300, 1300, {})};
    scene.zooms = {vl_project::new_follow_click_zoom(200, 1400, 2)};
  });
  ASSERT_TRUE(ed.editor);
  fs::create_directories(ed->project_dir / "voiceovers");
  fs::create_directories(ed->project_dir / "assets");
  fs::copy_file(vl_session::testing::media().tone, ed->project_dir / "voiceovers" / "take.m4a");
  fs::copy_file(vl_session::testing::media().tone, ed->project_dir / "assets" / "music.m4a");
  ed->session.media.microphone_files = {vl_session::testing::media().tone};
  ed->project_changed();
  // The mask is probed in its selected look.
  ed->document.selection.item = editor::selected::Mask{ed->project().scenes.front().masks[0].id};
  // Holds the recording's peaks for all the palettes, so the recording is decoded once and not
  // once for each picture.
  TimelineState decoded;
  const editor::TrackKind mic[] = {editor::TrackKind::Microphone};
  // The same wait of about 30 seconds at most, here for the recording alone.
  for (int i = 0; i < 1500; ++i) {
    ed->recorded_audio_peaks(decoded.recorded_peaks, mic);
    if (decoded.recorded_peaks) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(decoded.recorded_peaks);

  const ui::Vec2 size{900, 440};
  // The same lanes as the project above: two audio rows (voice-over and music), two layer lanes,
  // masks and zooms. The counts must follow the project, or the probes below read the wrong
  // heights.
  const LaneLayout lanes = lay_out_lanes(2, 2, true, true);
  // Everything has to fit without vertical scrolling, since the probes use lane heights directly
  // as window coordinates.
  ASSERT_LE(lanes.content_height, size.y);
  const struct {
    widgets::theme::Palette palette;
    const char* name;
  } kPalettes[] = {{widgets::theme::VORELLE_DARK, "vorelle-dark"},
                   {widgets::theme::VORELLE_LIGHT, "vorelle-light"},
                   {widgets::theme::CATPPUCCIN_MOCHA, "catppuccin-mocha"},
                   {widgets::theme::SOLARIZED_LIGHT, "solarized-light"},
                   {widgets::theme::OSAKA_JADE, "osaka-jade"}};
  // Read before the loop overwrites both, to be written back after it.
  const widgets::theme::Palette dark = widgets::theme::DARK_PALETTE.read(),
                                light = widgets::theme::LIGHT_PALETTE.read();
  // The least difference that counts as standing out, on the 0 to 765 scale of distance().
  constexpr int kVisible = 30;
  for (const auto& p : kPalettes) {
    SCOPED_TRACE(p.name);
    // Whichever theme the context follows, this palette is the one shown.
    widgets::theme::DARK_PALETTE.write(p.palette);
    widgets::theme::LIGHT_PALETTE.write(p.palette);
    // A new state for each palette, so that no lanes kept from the palette before are appended
    // again in its colours.
    TimelineState state;
    state.recorded_peaks = decoded.recorded_peaks;
    const vl::RgbaImage img =
        shoot(*ed.editor, state, size, fs::path(VL_TEST_TMP) / "timeline-screen" / ("lanes-" + std::string(p.name) + ".png"));
    // Stops here if there is no picture, before any pixel is read.
    ASSERT_EQ(img.width, 900u);
    // Turns a time into a window x as the timeline does, with 12 px in front of time 0. It is
    // usable only after shoot(), which leaves the fitted zoom and scroll in the state. At 200 px
    // per second and no scroll, 1500 ms is at 12 + 300 = 312.
    const auto x = [&](double ms) { return 12 + static_cast<float>(ms / 1000) * state.px_per_s - state.scroll; };
    // Near the right edge, x = 896, past the end of the items, where only the lane itself is
    // drawn.
    const float past_items = size.x - 4;
    // Each pair of points has the same height, so a lane's item is compared with its own lane. The
    // second audio row is one kAudioRowPitch down, and the second layer lane 44 px down.
    const struct {
      const char* lane;
      ui::Vec2 box, around;
    } kProbes[] = {
        {"first clip", {x(0) + 6, lanes.clips + 27}, {past_items, lanes.clips + 27}},
        {"second clip", {x(1500) + 6, lanes.clips + 27}, {past_items, lanes.clips + 27}},
        {"voice-over", {x(200) + 4, *lanes.audio + 30}, {past_items, *lanes.audio + 30}},
        {"music", {x(300) + 4, *lanes.audio + kAudioRowPitch + 30}, {past_items, *lanes.audio + kAudioRowPitch + 30}},
        {"title layer", {x(400) + 4, *lanes.layers + 30}, {past_items, *lanes.layers + 30}},
        {"overlay layer", {x(1500) + 4, *lanes.layers + 44 + 30}, {past_items, *lanes.layers + 44 + 30}},
        {"selected mask", {x(300) + 4, *lanes.masks + 40}, {past_items, *lanes.masks + 40}},
        {"zoom", {x(200) + 4, *lanes.zooms + 40}, {past_items, *lanes.zooms + 40}},
    };
    for (const auto& probe : kProbes) {
      SCOPED_TRACE(probe.lane);
      EXPECT_GE(distance(img, probe.box, probe.around), kVisible);
    }
    // The recording's waveform along the first clip, on its body's colour.
    int wave = 0;
    // Walks the first clip pixel by pixel, staying 8 px away from both ends, and keeps the largest
    // difference from the body colour. One column of the waveform that stands out is enough, since
    // quiet stretches may leave this height empty.
    for (float wx = x(0) + 8; wx < x(1500) - 8; wx += 1)
      wave = std::max(wave, distance(img, {wx, lanes.clips + 44}, {x(0) + 6, lanes.clips + 27}));
    EXPECT_GE(wave, kVisible) << "waveform";
  }
  // The palettes are shared by the whole process, so later drawing would otherwise use the last
  // one from the list.
  widgets::theme::DARK_PALETTE.write(dark);
  widgets::theme::LIGHT_PALETTE.write(light);
}

}  // namespace
}  // namespace vorelle::timeline
