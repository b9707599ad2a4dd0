// The export as the user meets it: the program's own window under a virtual display, driven by
// injected keys and clicks. Ctrl+E opens the settings, Export writes the file into a projects
// folder that did not exist yet, and a re-export whose encoder fails leaves that file as it
// was. Every screen on the way is written as a PNG beside the test's files.

#include "export_fixture.h"
#include "export_screen_shapes.h"
#include "support/on_screen.h"
#include "support/window_manager.h"
#include "support/xvfb.h"
#include "widgets/theme.h"

#include "vl_export/export_chapters.h"
#include "vl_image/png_encode.h"
#include "vl_platform/child_process.h"
#include "vl_platform/desktop.h"
#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

namespace vorelle::jobs {
namespace {
using namespace vorelle::testing;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using vl_export::testing::read_file;

// Accent pixels in the export window's column: the progress bar's filled part, or buttons.
std::size_t accent_pixels(const vl::RgbaImage& img) {
  const int w = int(img.width), h = int(img.height);
  std::size_t n = 0;
  for (int y = int(h * 0.12f); y < h; ++y)
    for (int x = w / 2 - 250; x < w / 2 + 250; ++x) n += is_accent(&img.pixels[(std::size_t(y) * w + x) * 4]);
  return n;
}

void press_ctrl_e(const OnScreen& screen) {
  xdotool({"mousemove", screen.x(640), screen.y(300), "sleep", "0.3", "keydown", "ctrl", "keydown", "e", "sleep", "0.3",
           "keyup", "e", "keyup", "ctrl"});
}

// Ctrl+E until the settings show their Export button: the editor takes keys only once its
// first frames are done.
std::optional<Blob> open_settings(OnScreen& screen, const fs::path& file) {
  std::optional<Blob> button;
  for (int attempt = 0; attempt < 20 && !button; ++attempt) {
    press_ctrl_e(screen);
    eventually([&] { return (button = lowest_button(screen.shot())).has_value(); }, 10s);
  }
  if (button && !screen.wait_for([&](const vl::RgbaImage& img) { return (button = lowest_button(img)).has_value(); }, file))
    return std::nullopt;
  return button;
}

TEST(ExportOnScreen, CtrlEAndExportWriteTheFileAndEachScreenIsCaptured) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "export-on-screen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_export::testing::two_second_package("export-on-screen-package");
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);

  // The export's encoder (the ffmpeg that reads frames from its standard input) lets a third
  // of the frames through and holds the rest while "hold" exists, so the progress screen stays;
  // with "fail" it takes some frames and gives up. Every other ffmpeg is the real one.
  const fs::path wrapper = dir / "ffmpeg";
  const fs::path hold = dir / "hold", fail = dir / "fail", started = dir / "encoder-started";
  std::ofstream(wrapper) << "#!/bin/sh\n"
                         << "case \"$*\" in *\"-i pipe:0\"*)\n"
                         << "  touch '" << started.string() << "'\n"
                         << "  if [ -e '" << fail.string() << "' ]; then head -c 20000000 >/dev/null;"
                         << " echo 'wrapper gave up' >&2; exit 3; fi\n"
                         << "  { head -c " << 40 * 1920 * 1080 * 4 << "; while [ -e '" << hold.string() << "' ]; do sleep 0.1; done; cat; }"
                         << " | ffmpeg \"$@\"; exit $?;;\n"
                         << "*) exec ffmpeg \"$@\";;\nesac\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  std::ofstream(hold) << "";

  const fs::path home = dir / "home";
  const fs::path out = home / "Vorelle Projects" / "Demo.mp4";
  auto child = vl_platform::ChildProcess::spawn(
      {"env",
       {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
        "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_CACHE_HOME=" + (dir / "cache").string(),
        "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json", "VL_FFMPEG=" + wrapper.string(), "VL_NO_TRAY=1",
        VORELLE_BIN, package.string()}});
  ASSERT_TRUE(child);
  auto desktop = vl_platform::open_x11_desktop(*display);
  ASSERT_TRUE(desktop);
  OnScreen screen(std::move(desktop), child->pid());
  ASSERT_TRUE(screen.find_editor());

  // Ctrl+E: the settings screen with its Export button.
  const auto export_button = open_settings(screen, dir / "settings.png");
  ASSERT_TRUE(export_button) << "no settings screen";
  screen.click(*export_button);

  // The busy screen while the encoder holds the frames: the bar (6 px high) over 120 px along,
  // no primary button, no file yet.
  ASSERT_TRUE(eventually([&] { return fs::exists(started); }));
  EXPECT_TRUE(screen.wait_for(
      [](const vl::RgbaImage& img) { return !lowest_button(img) && accent_pixels(img) >= 6 * 120; },
      dir / "progress.png", false));
  EXPECT_FALSE(fs::exists(out));
  fs::remove(hold);

  // The results with their Done button, once the file and its details are written.
  ASSERT_TRUE(eventually([&] { return fs::exists(vl_export::details_path(out)); })) << "no export";
  std::optional<Blob> done;
  EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return (done = lowest_button(img)).has_value(); },
                              dir / "results.png"));
  const vl_export::testing::Probed p = vl_export::testing::probe(out);
  EXPECT_EQ(p.first("codec_name"), "h264") << p.text;
  EXPECT_EQ(p.first("height"), "1080") << p.text;
  EXPECT_EQ(p.first("width"), "1920") << p.text;
  EXPECT_EQ(p.first("r_frame_rate"), "60/1") << p.text;
  EXPECT_EQ(p.first("nb_read_frames"), "120") << p.text;
  EXPECT_EQ(p.count("codec_type", "audio"), 1u) << p.text;
  EXPECT_TRUE(read_file(vl_export::details_path(out)).starts_with("Title\n"));
  EXPECT_EQ(read_file(vl_export::chapters_path(out)), "00:00 Intro\n00:01 Part two\n");
  ASSERT_TRUE(done);
  screen.click(*done);

  // A re-export whose encoder fails: the failure screen, and the first file as it was.
  const std::string first = read_file(out);
  fs::remove(started);
  std::ofstream(fail) << "";
  const auto again = open_settings(screen, dir / "settings-again.png");
  ASSERT_TRUE(again);
  screen.click(*again);
  ASSERT_TRUE(eventually([&] { return fs::exists(started); }));
  // Its Close button sits high in the short failure screen, well above where Export was.
  EXPECT_TRUE(screen.wait_for(
      [&](const vl::RgbaImage& img) {
        const auto close = lowest_button(img);
        return close && close->cy() < again->cy() - 100;
      },
      dir / "failure.png"));
  EXPECT_EQ(read_file(out), first);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(out.parent_path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 3u) << "the video and its two side files, no partial file";

  child->kill();
  (void)child->wait();
}


// The danger-coloured outline left of `keep` on its row: the choice that loses the export.
std::optional<Blob> danger_left_of(const vl::RgbaImage& img, const Blob& keep) {
  const int w = int(img.width);
  std::optional<Blob> found;
  for (int x = keep.x0 - 1; x > std::max(0, keep.x0 - 260); --x)
    for (const widgets::theme::Palette* palette : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT})
      if (near_color(&img.pixels[(std::size_t(keep.cy()) * w + x) * 4], palette->colors[widgets::theme::role::Danger])) {
        if (!found) found = Blob{x, keep.y0, x, keep.y1};
        found->x0 = x;
      }
  return found;
}

// While an export runs (its encoder reading frames at a five-hundredth of their pace: the two
// seconds take over 15 minutes, far beyond the test's steps on a loaded machine), Ctrl+Q and a
// close of the window each ask first: "Keep exporting" is the accent button, left of it the
// danger choice, and the busy screen has no accent button. Enter keeps the export going; the
// danger choice after the close cancels it, leaves no file and takes the window to the start bar.
void expect_a_way_out_to_ask(const std::string& display, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_export::testing::two_second_package(dir.parent_path().filename().string() + "-" +
                                                               dir.filename().string());
  const fs::path package = dir / "Demo.vorelle";
  fs::rename(made, package);
  const fs::path wrapper = dir / "ffmpeg", started = dir / "encoder-started";
  std::ofstream(wrapper) << "#!/bin/sh\ncase \"$*\" in *\"-i pipe:0\"*) touch '" << started.string()
                         << "'; exec ffmpeg -readrate 0.002 \"$@\";;\n*) exec ffmpeg \"$@\";;\nesac\n";
  fs::permissions(wrapper, fs::perms::owner_all);
  const fs::path out_dir = dir / "home" / "Vorelle Projects";
  auto child = start_program(display, dir, package, {"VL_FFMPEG=" + wrapper.string()});
  ASSERT_TRUE(child);
  auto desktop = vl_platform::open_x11_desktop(display);
  ASSERT_TRUE(desktop);
  OnScreen screen(std::move(desktop), child->pid());
  ASSERT_TRUE(screen.find_editor());
  const auto export_button = open_settings(screen, dir / "settings.png");
  ASSERT_TRUE(export_button) << "no settings screen";
  screen.click(*export_button);
  ASSERT_TRUE(eventually([&] { return fs::exists(started); }));
  ASSERT_TRUE(screen.wait_for([](const vl::RgbaImage& img) { return !lowest_button(img); }, dir / "progress.png"));

  std::optional<Blob> keep, lose;
  const auto asked = [&](const vl::RgbaImage& img) {
    keep = lowest_button(img);
    lose = keep ? danger_left_of(img, *keep) : std::nullopt;
    return lose.has_value();
  };
  // Ctrl+Q with the pointer at rest over the window's empty middle, then Enter.
  xdotool({"mousemove", screen.x(640), screen.y(300), "sleep", "0.3", "keydown", "ctrl", "keydown", "q", "sleep", "0.2",
           "keyup", "q", "keyup", "ctrl"});
  ASSERT_TRUE(screen.wait_for(asked, dir / "asked-on-quit.png")) << "Ctrl+Q asked nothing";
  xdotool({"key", "Return"});
  EXPECT_TRUE(screen.wait_for([](const vl::RgbaImage& img) { return !lowest_button(img); }, dir / "kept.png"))
      << "Enter did not keep exporting";
  ASSERT_TRUE(screen.editor_bounds()) << "the program quit";

  // A close of the window, then the danger choice.
  ASSERT_TRUE(screen.ask_to_close(display));
  ASSERT_TRUE(screen.wait_for(asked, dir / "asked-on-close.png")) << "the close asked nothing";
  const int editor_width = screen.bounds().width;
  ASSERT_FALSE(fs::exists(out_dir / "Demo.mp4")) << "the export had ended before the cancel";
  screen.click(*lose);
  // The start bar's window is narrower than the editor's.
  const bool left_editor = eventually([&] {
    const auto now = screen.editor_bounds();
    return !now || now->width != editor_width;
  }, 60s);
  screen.save(screen.shot(), dir / "after-cancel.png");
  EXPECT_TRUE(left_editor) << "the editor stayed (after-cancel.png)";
  std::size_t left = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(out_dir, ec)) left += entry.is_regular_file();
  EXPECT_EQ(left, 0u) << "the cancelled export left a file";
  const auto ended = child->try_wait();
  EXPECT_TRUE(ended && !*ended) << "the program ended";
  child->kill();
  (void)child->wait();
}

TEST(ExportOnScreen, AWayOutDuringAnExportAsksWhetherToCancelIt) {
  vl_platform::XvfbServer server("1280x720x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  expect_a_way_out_to_ask(server.name(), fs::path(VL_TEST_TMP) / "export-way-out" / "bare");
}

TEST(ExportOnScreen, AWayOutDuringAnExportAsksUnderAWindowManager) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "export-way-out" / "managed";
  fs::create_directories(dir / "wm");
  testing::ManagedDisplay managed(dir / "wm", "1400x820x24");
  if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  expect_a_way_out_to_ask(*managed.name(), dir / "run");
}

}  // namespace
}  // namespace vorelle::jobs
