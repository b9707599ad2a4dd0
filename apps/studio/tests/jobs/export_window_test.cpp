// The export window and its settings drawn headless: chips clicked where they were painted,
// the progress line and headings of the busy screen, and which result rows show.

#include "app/jobs/export_results.h"
#include "app/jobs/export_run.h"
#include "app/jobs/export_window.h"
#include "app/jobs/settings_dialog.h"

#include "support/editor_frames.h"
#include "support/kit_frames.h"
#include "support/text_boxes.h"
#include "ui/disk_writer.h"
#include "ui/input.h"
#include "ui/painter.h"
#include "vl_core/known_folders.h"
#include "widgets/area.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace vorelle::jobs {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frames that draw `draw` into a recording painter, and clicks on painted texts.
struct Painted {
  vorelle::testing::KitFrames f{{600, 1000}};
  ui::RecordingPainter rec;
  explicit Painted(std::function<void(ui::Context&)> draw) {
    f.body = [this, draw](ui::Context& ctx) {
      rec.shapes.clear();
      widgets::PaintInto into(rec);
      draw(ctx);
    };
    f.frame();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& t : rec.all<ui::shape::Text>()) out.push_back(t.text);
    return out;
  }
  bool shows(std::string_view text) const {
    for (const auto& t : rec.all<ui::shape::Text>())
      if (t.text == text) return true;
    return false;
  }
  // Clicks the first painted text that reads `text` (the n-th when it shows several times).
  void click(std::string_view text, std::size_t nth = 0) {
    for (const auto& t : rec.all<ui::shape::Text>())
      if (t.text == text && nth-- == 0) {
        f.click({t.at.x + 3, t.at.y + t.size / 2});
        f.frame();
        return;
      }
    ADD_FAILURE() << "no text " << text;
  }
};

TEST(ExportSettings, FormatResetsChoicesAndFallbacks) {
  Export e;
  Painted p([&](ui::Context& ctx) { settings_dialog(ctx, e, 1600, 1000, false); });
  EXPECT_TRUE(p.shows("Vorelle cannot identify this computer, so it cannot make share links here."));
  EXPECT_TRUE(p.shows("1728 px \u00D7 1080 px"));

  p.click("GIF");
  EXPECT_TRUE(e.gif);
  EXPECT_EQ(std::tuple(e.settings.fps, e.settings.height, compression_choice(e)), std::tuple(15.0, 480u, std::size_t(0)));
  e.settings.fps = 20;
  p.click("GIF");  // already chosen: nothing
  EXPECT_EQ(e.settings.fps, 20.0);
  EXPECT_FALSE(p.shows("Web"));  // GIF offers two compressions
  p.click("MP4");
  EXPECT_EQ(std::tuple(e.gif, e.settings.fps, e.settings.height, compression_choice(e)), std::tuple(false, 60.0, 1080u, std::size_t(1)));

  // A frame rate not in the list highlights the first; clicking it keeps the value.
  e.settings.fps = 29.97;
  EXPECT_EQ(fps_choice(e), 0u);
  p.click("60");
  EXPECT_EQ(e.settings.fps, 29.97);
  p.click("30");
  EXPECT_EQ(e.settings.fps, 30.0);

  p.click("720p");
  EXPECT_EQ(e.settings.height, 720u);
  EXPECT_TRUE(p.shows("1152 px \u00D7 720 px"));
  p.click("Web (Low)");
  EXPECT_EQ(compression_choice(e), 3u);

  e.settings.height = 1440;
  EXPECT_EQ(height_choice(e), 1u);  // "1080p"
  e.gif = true;
  EXPECT_EQ(height_choice(e), 1u);  // "720p"
  e.settings.quality = quality_of(3);
  EXPECT_EQ(compression_choice(e), 1u);  // not offered for GIF: the second
  e.settings.codec = ExportCodec::Gif;
  EXPECT_EQ(codec_choice(e), 0u);  // H.264
  EXPECT_EQ(pixel_size_hint(1777.78, 1000, 1080), "1920 px \u00D7 1080 px");
}

TEST(ExportSettings, TheShareChoiceIsStoredInTheConfigurationFolder) {
  const fs::path home = fs::path(VL_TEST_TMP) / "export-pref";
  fs::remove_all(home);
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  const fs::path file = *vl::app_config_dir() / "share-with-export";
  store_share_choice(false);
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  std::ifstream off(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(off), {}), "off");
  store_share_choice(true);
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  std::ifstream on(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(on), {}), "on");
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST(ExportWindow, ProgressLineAndHeadings) {
  const Clock::time_point now = Clock::now();
  auto running = [&](std::optional<ExportProgress> progress, bool shared, std::optional<double> seconds_ago) {
    Export e;
    e.receiver.emplace(vl::Channel<ExportMsg>::make().second);
    e.progress = progress;
    e.share_pending = shared;
    if (seconds_ago) e.started = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*seconds_ago));
    return e;
  };
  struct Case {
    Export e;
    float fraction;
    std::string text;
    std::string heading;
  };
  Export uploading;
  uploading.share_pending = true;
  uploading.share_status = jobs::share::ShareStatus{0.5f, "Uploading\u2026"};
  Export upload_unknown;
  upload_unknown.share_pending = true;
  std::vector<Case> cases;
  cases.push_back({running(std::nullopt, false, 1), 0, "Preparing\u2026", "Exporting\u2026"});
  cases.push_back({running(ExportProgress{0, 0, 0}, false, 1), 0, "Preparing\u2026", "Exporting\u2026"});
  cases.push_back({running(ExportProgress{2, 100, 0}, false, 10), 0.02f, "Preparing\u2026", "Exporting\u2026"});
  cases.push_back({running(ExportProgress{50, 100, 0}, false, std::nullopt), 0.5f, "Preparing\u2026", "Exporting\u2026"});
  cases.push_back({running(ExportProgress{50, 100, 0}, false, 10), 0.5f, "Rendering the video \u00B7 about 10s left",
                   "Exporting\u2026"});
  cases.push_back({running(ExportProgress{100, 100, 0}, true, 10), 0.7f, "Rendering the video \u00B7 about 0s left",
                   "Exporting and sharing\u2026"});
  // The video is whole and its details are awaited (up to a minute): said so, not "0s left".
  for (const bool shared : {false, true}) {
    Export waiting = running(ExportProgress{100, 100, 0}, shared, 10);
    waiting.written = "/videos/Demo.mp4";
    cases.push_back({std::move(waiting), shared ? 0.7f : 1.0f, "Writing the title and description\u2026",
                     shared ? "Exporting and sharing\u2026" : "Exporting\u2026"});
  }
  cases.push_back({std::move(uploading), 0.85f, "Uploading\u2026", "Uploading\u2026"});
  for (auto& c : cases) {
    const ProgressLine line = progress_line(c.e, now);
    EXPECT_NEAR(line.fraction, c.fraction, 1e-4) << c.text;
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(results_heading(c.e), c.heading);
    EXPECT_TRUE(results_busy(c.e));
  }
  EXPECT_FLOAT_EQ(progress_line(upload_unknown, now).fraction, 0.7f);
  EXPECT_EQ(progress_line(upload_unknown, now).text, "Uploading\u2026");

  Export shared;
  shared.share_pending = true;
  shared.share_result = jobs::share::ShareLinks{"https://w/s/x", std::nullopt, std::nullopt};
  EXPECT_EQ(results_heading(shared), "Exported and shared");
  shared.share_result = std::string("boom");
  EXPECT_EQ(results_heading(shared), "Export complete");
  EXPECT_FALSE(results_busy(shared));

  EXPECT_EQ(length_hint(0, 60), "0s of video at 60 fps");
  EXPECT_EQ(length_hint(12400, 29.97), "12s of video at 29.97 fps");
  EXPECT_EQ(preview_size(0.05f, 440, 220), (ui::Vec2{11, 220}));  // 0.1 limits the height, not the width
  EXPECT_EQ(preview_size(16.f / 9, 440, 150), (ui::Vec2{16.f / 9 * 150, 150}));
}

TEST(ExportWindow, WhichResultRowsShow) {
  auto drawn = [](Export& e, bool device_known) {
    Painted p([&](ui::Context& ctx) { export_results(ctx, e, device_known); });
    return p.texts();
  };
  auto has = [](const std::vector<std::string>& texts, std::string_view t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  const auto finished = [] {
    Export e;
    e.project_id = "p1";
    e.result = fs::path("/videos/Demo.mp4");
    e.details = VideoDetails{"A title", "", {}, false};
    return e;
  };
  Export plain = finished();
  auto t = drawn(plain, true);
  for (const char* shown : {"File", "Demo.mp4", "Links", "Page", "Markdown", "Details", "Title",
                            "Also saved beside the video in Demo.details.txt."})
    EXPECT_TRUE(has(t, shown)) << shown;
  for (const char* hidden : {"Video file", "Embed", "Description", "Tags"}) EXPECT_FALSE(has(t, hidden)) << hidden;
  EXPECT_FALSE(has(drawn(plain, false), "Links"));

  Export shared = finished();
  shared.share_pending = true;
  shared.share_result = jobs::share::ShareLinks{"https://w/s/x", "https://cdn/v.mp4", std::nullopt};
  shared.details = VideoDetails{"A title", "Line one\nline two", {"demo", "tips"}, true};
  t = drawn(shared, false);
  for (const char* shown : {"Video file", "Embed", "Description", "Tags", "Details \u00B7 written by AI"})
    EXPECT_TRUE(has(t, shown)) << shown;

  Export failed = finished();
  failed.share_pending = true;
  failed.share_result = std::string("server returned 500");
  t = drawn(failed, true);
  EXPECT_TRUE(has(t, "The upload failed: server returned 500"));
  EXPECT_TRUE(has(t, "Page"));
}

TEST(ExportWindow, EscapeThroughTheFrameCancelsARunningExport) {
  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  Export e;
  e.receiver.emplace(std::move(rx));
  e.cancel.emplace();
  vorelle::testing::KitFrames f;
  f.body = [&](ui::Context& ctx) { e.poll(ctx); };
  f.frame({ui::ev::Key{ui::key::Escape, true}});
  f.frame({ui::ev::Key{ui::key::Escape, false}});
  EXPECT_TRUE(e.cancel->stop_requested());
  EXPECT_TRUE(e.running());
  tx.send(ExportDone{std::string("cancelled")});
  tx = {};  // the job's thread ends after its Done
  f.frame();
  EXPECT_FALSE(e.running());
  EXPECT_FALSE(e.result);
}

// The failure screen and the results close as their button does: by Escape, and by Enter, which
// presses it. A click beside them leaves them (only the settings close that way). Over a running
// export, Escape cancels it.
TEST(ExportWindow, EscapeAndEnterCloseTheFailureAndTheResults) {
  auto o = editor::testing::open_fixture("export-window-keys");
  ASSERT_TRUE(o.editor);
  editor::testing::EditorFrames f(o, {1280, 800});
  Export& ex = o.panels->export_state;
  const ExportOutcome outcomes[] = {std::string("ffmpeg exited with status 1"), fs::path(VL_TEST_TMP) / "Demo.mp4"};
  for (const ExportOutcome& outcome : outcomes) {
    for (const int key : {int(ui::key::Escape), int(ui::key::Enter)}) {
      SCOPED_TRACE(std::string(std::holds_alternative<std::string>(outcome) ? "failure" : "results") +
                   (key == ui::key::Escape ? ", Escape" : ", Enter"));
      ex.result = outcome;
      ex.share_pending = false;
      for (int i = 0; i < 3; ++i) f.frame();
      const ui::Rect window = f.control("export window");
      f.click_at({window.min.x - 60, window.max.y});
      f.frame();
      ASSERT_TRUE(ex.result) << "a click beside closed it";
      f.key(key);
      f.frame();
      EXPECT_FALSE(ex.result);
      EXPECT_FALSE(ex.on_screen());
    }
  }
  // Over a running export, Escape asks it to stop; the window shows until the job has ended.
  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  ex.receiver.emplace(std::move(rx));
  ex.cancel.emplace();
  for (int i = 0; i < 3; ++i) f.frame();
  f.key(ui::key::Escape);
  EXPECT_TRUE(ex.cancel->stop_requested());
  EXPECT_TRUE(ex.on_screen());
}


// The window is as wide as its contents, and on a screen with room for them the settings area
// is as tall as the settings: every section shows without scrolling.
TEST(ExportWindow, FitsItsContentsAndShowsEverySetting) {
  auto o = editor::testing::open_fixture("export-window-fit");
  ASSERT_TRUE(o.editor);
  struct PaintedEditor : editor::testing::EditorFrames {
    using EditorFrames::EditorFrames;
    ui::RecordingPainter rec;
    void update(ui::Context& ctx) override {
      rec.shapes.clear();
      widgets::PaintInto into(rec);
      EditorFrames::update(ctx);
    }
  } f(o, {1280, 900});
  o.panels->export_state.open = true;
  for (int i = 0; i < 4; ++i) f.frame();
  EXPECT_NEAR(f.control("export window").width(), kContentWidth, 1);
  const ui::Rect area = f.control("export settings");
  EXPECT_GT(area.height(), 160);
  for (const char* title : {"Format", "Frame rate", "Resolution", "Compression"}) {
    SCOPED_TRACE(title);
    const auto texts = f.rec.all<ui::shape::Text>();
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == title; });
    ASSERT_NE(it, texts.end());
    EXPECT_GE(it->at.y, area.min.y);
    EXPECT_LE(it->at.y + it->size, area.max.y);
  }
}


// The settings' scrolling view, as the toolkit keeps it.
const ImGuiWindow* settings_view() {
  for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find("##export-settings") != std::string_view::npos) return w;
  return nullptr;
}

// On a 1280x720 screen the window is 1240x640 and the settings scroll in their view. The wheel
// scrolls them from wherever the pointer rests over them (a title, a chip, the link, the gaps
// between), a notch at a time and in the small steps of a fine wheel, down to their end and back
// up, whatever modifier is held: Ctrl is often still down from the Ctrl+E that opened the
// window, and the view has nothing to scroll sideways.
TEST(ExportWindow, TheWheelScrollsTheSettingsFromAnywhereOverThem) {
  auto o = editor::testing::open_fixture("export-window-wheel");
  ASSERT_TRUE(o.editor);
  editor::testing::EditorFrames f(o, {1240, 640});
  f.frame();
  o.panels->export_state.open = true;
  for (int i = 0; i < 4; ++i) f.frame();
  const ui::Rect area = f.control("export settings");
  ASSERT_TRUE(settings_view());
  ASSERT_GT(settings_view()->ScrollMax.y, 0) << "the settings fit: nothing to scroll at this size";
  const struct {
    const char* held;
    ui::ev::Modifiers modifiers;
  } held[] = {{"nothing", {}}, {"Ctrl", {true, false, false, false}}, {"Shift", {false, true, false, false}}};
  for (const auto& h : held) {
    f.frame({h.modifiers});
    for (const float step : {-50.0f, -16.0f}) {
      for (const ui::Vec2 at : {ui::Vec2{0.1f, 0.1f}, ui::Vec2{0.5f, 0.35f}, ui::Vec2{0.9f, 0.6f}, ui::Vec2{0.3f, 0.9f}}) {
        SCOPED_TRACE(::testing::Message() << h.held << " held, wheel " << step << " at " << at.x << ", " << at.y);
        const ui::Vec2 pointer{area.min.x + area.width() * at.x, area.min.y + area.height() * at.y};
        f.frame({ui::ev::PointerMoved{pointer}});
        f.frame({ui::ev::PointerMoved{pointer}});
        for (int i = 0; i < 60 && settings_view()->Scroll.y < settings_view()->ScrollMax.y; ++i) {
          f.frame({ui::ev::Scroll{{0, step}}});
          f.frame();
        }
        EXPECT_EQ(settings_view()->Scroll.y, settings_view()->ScrollMax.y) << "the wheel stopped short of the end";
        for (int i = 0; i < 60 && settings_view()->Scroll.y > 0; ++i) {
          f.frame({ui::ev::Scroll{{0, -step}}});
          f.frame();
        }
        EXPECT_EQ(settings_view()->Scroll.y, 0) << "the wheel stopped short of the top";
      }
    }
  }
  f.frame({ui::ev::Modifiers{}});
}

// The results' scrolling view, as the toolkit keeps it.
const ImGuiWindow* results_view() {
  for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find("##export-results") != std::string_view::npos) return w;
  return nullptr;
}

// On a 1280x720 screen (the window 1240x640) the results of an export with its picture and
// details, and of one shared too, keep Done within the window, where a click takes it, and the wheel scrolls
// what does not fit down to its end.
TEST(ExportWindow, OnALowScreenTheResultsScrollAndDoneStaysInReach) {
  auto o = editor::testing::open_fixture("export-window-low-results");
  ASSERT_TRUE(o.editor);
  editor::testing::EditorFrames f(o, {1240, 640});
  ASSERT_TRUE(f.until_preview());  // the results show the picture above their rows
  Export& ex = o.panels->export_state;
  const VideoDetails details{"A title", "Line one\nline two\nline three\nline four\nline five", {"demo", "tips"}, true};
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "exported and shared" : "exported");
    ex.project_id = "p1";
    ex.result = fs::path(VL_TEST_TMP) / "Demo.mp4";
    ex.details = details;
    ex.warnings = {"From 00:28 of the video the picture stands still: the screen video breaks off there."};
    ex.share_pending = shared;
    if (shared) ex.share_result = jobs::share::ShareLinks{"https://w/s/x", "https://cdn/v.mp4", "https://cdn/p.jpg"};
    for (int i = 0; i < 6; ++i) f.frame();
    std::optional<ui::Rect> done;
    for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs())
      if (r.text == "Done") done = r.rect;
    ASSERT_TRUE(done) << "no Done drawn: it lies below the window, where nothing is drawn";
    EXPECT_LE(done->max.y, 640) << "Done is below the window's bottom";
    EXPECT_GE(done->min.y, 0);
    const ImGuiWindow* view = results_view();
    if (shared) {
      ASSERT_TRUE(view && view->ScrollMax.y > 0) << "the shared results fit: nothing to scroll at this size";
    }
    if (view && view->ScrollMax.y > 0) {
      const ui::Rect area = f.control("export results");
      f.frame({ui::ev::PointerMoved{area.center()}});
      for (int i = 0; i < 60 && view->Scroll.y < view->ScrollMax.y; ++i) {
        f.frame({ui::ev::Scroll{{0, -50}}});
        f.frame();
      }
      EXPECT_EQ(view->Scroll.y, view->ScrollMax.y) << "the wheel stopped short of the end";
    }
    f.click_at(done->center());
    f.frame();
    EXPECT_FALSE(ex.result) << "a click on Done did not close the results";
  }
}

// On a 1280x720 screen (the window 1240x640), in both appearance modes and each layout of the
// results, a file name too long for its row is shortened with "…" within the results, its whole
// path the name's tooltip, and the folder button beside it lies in reach, its tooltip shown.
TEST(ExportWindow, ALongFileNameIsShortenedWithTheFolderButtonInReach) {
  auto o = editor::testing::open_fixture("export-window-long-name");
  ASSERT_TRUE(o.editor);
  editor::testing::EditorFrames f(o, {1240, 640});
  ASSERT_TRUE(f.until_preview());  // the results show the picture above their rows
  Export& ex = o.panels->export_state;
  const std::string name =
      "Weekly product demo for the whole team with every new feature of the quarter shown twice 2026-12-31.mp4";
  const widgets::theme::Palette dark = widgets::theme::DARK_PALETTE.read(), light = widgets::theme::LIGHT_PALETTE.read();
  const struct {
    const widgets::theme::Palette* palette;
    const char* name;
  } palettes[] = {{&widgets::theme::VORELLE_DARK, "dark"}, {&widgets::theme::VORELLE_LIGHT, "light"}};
  enum class Layout { Plain, WithDetails, Shared };
  for (const auto& p : palettes) {
    SCOPED_TRACE(p.name);
    widgets::theme::DARK_PALETTE.write(*p.palette);
    widgets::theme::LIGHT_PALETTE.write(*p.palette);
    for (const Layout layout : {Layout::Plain, Layout::WithDetails, Layout::Shared}) {
      SCOPED_TRACE(int(layout));
      ex = Export{};
      ex.project_id = "p1";
      ex.result = fs::path(VL_TEST_TMP) / name;
      if (layout != Layout::Plain) ex.details = VideoDetails{"A title", "A line", {"demo"}, false};
      ex.share_pending = layout == Layout::Shared;
      if (ex.share_pending) ex.share_result = jobs::share::ShareLinks{"https://w/s/x", "https://cdn/v.mp4", "https://cdn/p.jpg"};
      f.frame({ui::ev::PointerMoved{{5, 5}}});
      for (int i = 0; i < 5; ++i) f.frame();
      const ImGuiWindow* view = results_view();
      ASSERT_TRUE(view);
      std::optional<vorelle::testing::TextRun> shown;
      for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs())
        if (r.text.starts_with("Weekly product demo")) shown = r;
      ASSERT_TRUE(shown) << "no file name drawn";
      // Its last letter "…", or the fallback glyph of a font without it.
      EXPECT_TRUE(shown->text.ends_with("\u2026") || shown->text.ends_with("?"))
          << "not shortened with an ellipsis: " << shown->text;
      EXPECT_LE(shown->rect.max.x, view->InnerClipRect.Max.x) << "the name runs past the results";
      for (const vorelle::testing::TextCrossing& c : vorelle::testing::text_crossings())
        EXPECT_FALSE(c.text.starts_with("Weekly product demo")) << "the name is cut: " << c.text;
      // The folder button right of the name: its tooltip comes where the pointer rests.
      const ui::Vec2 button{shown->rect.max.x + 14, shown->rect.center().y};
      ASSERT_LT(button.x, view->InnerClipRect.Max.x) << "the folder button lies past the results";
      const auto tooltip_with = [&](std::string_view text, ui::Vec2 at) {
        std::string drawn;
        for (int i = 0; i < 60; ++i) {
          f.frame({ui::ev::PointerMoved{at}});
          drawn.clear();
          for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs()) {
            if (r.text.find(text) != std::string::npos) return true;
            drawn += "[" + r.text + "] ";
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        ADD_FAILURE() << drawn;
        return false;
      };
      EXPECT_TRUE(tooltip_with("Show in Files", button)) << "no folder button right of the name";
      EXPECT_TRUE(tooltip_with("2026-12-31.mp4", {shown->rect.min.x + 30, shown->rect.center().y})) << "the whole name is nowhere to be read";
    }
  }
  widgets::theme::DARK_PALETTE.write(dark);
  widgets::theme::LIGHT_PALETTE.write(light);
  ex = Export{};
  f.frame();
}

// A video written with a recording that broke off: the results say so above the file, in words
// that wrap within the window, and closing them takes the warning away with the result.
TEST(ExportWindow, TheResultsSayFromWhenThePictureStandsStill) {
  auto o = editor::testing::open_fixture("export-window-warning");
  ASSERT_TRUE(o.editor);
  editor::testing::EditorFrames f(o, {1280, 800});
  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  o.panels->export_state.receiver.emplace(std::move(rx));
  f.frame();
  const std::string warning =
      "From 00:28 of the video the picture stands still: the screen video channel-1-display-0.m3u8 breaks off at "
      "00:28 of its 01:00 (the file is cut or damaged).";
  tx.send(ExportDone{fs::path(VL_TEST_TMP) / "Demo.mp4", {warning}});
  tx = {};
  for (int i = 0; i < 4; ++i) f.frame();
  ASSERT_TRUE(o.panels->export_state.result);
  std::string shown;
  for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs()) shown += r.text + " ";
  EXPECT_NE(shown.find("From 00:28 of the video the picture stands still"), std::string::npos) << shown;
  EXPECT_NE(shown.find("channel-1-display-0.m3u8"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Demo.mp4"), std::string::npos) << shown;  // the file row still follows
  EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
  o.panels->export_state.dismiss_result();
  EXPECT_TRUE(o.panels->export_state.warnings.empty());
}

// The same settings write the same file: an export over a file of that name replaces it, and its
// results say so; the first export, into a free name, says nothing of the kind.
TEST(ExportWindow, TheResultsSayWhenTheExportReplacedAFile) {
  auto o = editor::testing::open_fixture("export-window-replaces", [](vl_project::Project& p) {
    editor::testing::slices_of(p, {{0, 500}});
  });
  ASSERT_TRUE(o.editor);
  const fs::path out = o.dir.parent_path() / "replaced.mp4";
  fs::remove(out);
  ::setenv("VL_EXPORT_OUT", out.c_str(), 1);
  editor::testing::EditorFrames f(o, {1280, 800});
  f.frame();
  const std::string note = "It replaced the file of the same name that was there.";
  for (const bool there : {false, true}) {
    SCOPED_TRACE(there ? "over the first export's file" : "into a free name");
    ASSERT_EQ(fs::exists(out), there);
    Export& e = o.panels->export_state;
    e.settings.fps = 10;
    e.settings.height = 180;
    start_export(e, o->view(), false);
    for (int i = 0; i < 6000 && e.running(); ++i) {
      f.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 4; ++i) f.frame();
    ASSERT_TRUE(e.result);
    ASSERT_TRUE(std::holds_alternative<fs::path>(*e.result)) << std::get<std::string>(*e.result);
    std::string shown;
    for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs()) shown += r.text + " ";
    EXPECT_NE(shown.find("replaced.mp4"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(note) != std::string::npos, there) << shown;
    EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
    e.dismiss_result();
  }
  ::unsetenv("VL_EXPORT_OUT");
}

// The frame fits its size to what the previous frame drew. A screen that replaces a smaller one
// (the results after the progress) asks for the frame that fits it, as nothing else may come:
// the follow-up stops repainting once the result is in. The editor's first picture is in before
// the export starts: its late arrival would rightly ask for a frame of its own.
TEST(ExportWindow, ANewScreenGetsTheFrameThatFitsIt) {
  auto o = editor::testing::open_fixture("export-window-refit");
  ASSERT_TRUE(o.editor);
  editor::testing::EditorFrames f(o, {1280, 800});
  ASSERT_TRUE(f.until_preview());
  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  o.panels->export_state.receiver.emplace(std::move(rx));
  for (int i = 0; i < 4; ++i) f.frame();
  EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());  // the progress
  const float busy_height = f.control("export window").height();
  tx.send(VideoDetails{"A title", "A description", {"demo"}, false});
  tx.send(ExportDone{fs::path(VL_TEST_TMP) / "Demo.mp4"});
  tx = {};
  (void)f.runner().signal()->take_deadline();
  f.frame();
  ASSERT_TRUE(o.panels->export_state.result);
  const auto wanted = f.runner().signal()->take_deadline();
  ASSERT_TRUE(wanted);
  EXPECT_LE(*wanted, Clock::now());
  f.frame();
  EXPECT_GT(f.control("export window").height(), busy_height + 50);
  EXPECT_TRUE(vorelle::testing::text_keeps_to_its_boxes());  // the results
  // Fitted and faded in, it asks for nothing more: no frames while nothing changes.
  for (int i = 0; i < 20; ++i) f.frame();
  (void)f.runner().signal()->take_deadline();
  f.frame();
  const auto later = f.runner().signal()->take_deadline();
  EXPECT_TRUE(!later || *later > Clock::now()) << "a frame is still wanted at once";
}

}  // namespace
}  // namespace vorelle::jobs
