// The export with the pointer left where it clicked: nothing but the job itself moves the
// screen on, so its progress, its result and its failure each have to wake the program. Ten
// exports in a row and a failed one, on a bare display and under a window manager, each
// clicked with a press and release as quick as a hurried user's.

#include "export_fixture.h"
#include "export_screen_shapes.h"
#include "support/on_screen.h"
#include "support/pointer_buttons.h"
#include "support/window_manager.h"
#include "support/xvfb.h"
#include "widgets/theme.h"

#include "vl_export/export_chapters.h"
#include "vl_platform/desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace vorelle::jobs {
namespace {
using namespace vorelle::testing;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the user is given at most to see each step on a quiet machine, and how many times the
// program's own answer to the pointer (its hover, timed just before the click) a busy machine
// adds to that. A sanitized build or a loaded machine slows both alike; a screen that waits for
// input misses the sum by far, as it comes only after the 60 s the test waits.
constexpr auto kProgressWithin = 500ms;
constexpr auto kResultWithin = 1000ms;
constexpr int kHoverTimes = 8;

// A pixel of the progress bar in either palette: its track or its filled part.
bool bar_pixel(const std::uint8_t* p) {
  for (const widgets::theme::Palette* palette : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT})
    if (near_color(p, palette->colors[widgets::theme::role::HoverBg]) || near_color(p, palette->colors[widgets::theme::role::Accent]))
      return true;
  return false;
}

// The busy screen's bar: a strip 6 px high (the rounded ends aside) and most of the window's
// content width long, in the export window's column.
bool shows_progress_bar(const vl::RgbaImage& img) {
  const int w = int(img.width), h = int(img.height);
  if (w < 600 || h < 300) return false;
  auto bar = [&](int x, int y) { return bar_pixel(&img.pixels[(std::size_t(y) * w + x) * 4]); };
  const int left = w / 2 - 260, right = w / 2 + 260;
  for (int y = int(h * 0.12f); y < h - 8; ++y) {
    for (int x = left; x < right; ++x) {
      if (!bar(x, y)) continue;
      int x1 = x;
      while (x1 + 1 < right && bar(x1 + 1, y)) ++x1;
      if (x1 - x >= 400) {
        const int cx = x + 20;
        int y1 = y;
        while (y1 + 1 < h && bar(cx, y1 + 1)) ++y1;
        if (y1 - y + 1 >= 5 && y1 - y + 1 <= 7 && !bar(cx, y - 1)) return true;
      }
      x = x1;
    }
  }
  return false;
}

// The export window's column differs from `settings` where its Export button was.
bool settings_gone(const vl::RgbaImage& img, const vl::RgbaImage& settings, const Blob& button) {
  if (img.width != settings.width || img.height != settings.height) return true;
  for (int y = button.y0; y <= button.y1; ++y)
    for (int x = button.x0; x <= button.x1; ++x) {
      const std::size_t i = (std::size_t(y) * img.width + x) * 4;
      if (img.pixels[i] != settings.pixels[i] || img.pixels[i + 1] != settings.pixels[i + 1] ||
          img.pixels[i + 2] != settings.pixels[i + 2])
        return true;
    }
  return false;
}

// Shots every 20 ms until `seen` holds or `limit` has passed; the time it first held. The pause
// keeps the display server's time for the program being watched.
std::optional<Clock::time_point> first_seen(OnScreen& screen, const std::function<bool(const vl::RgbaImage&)>& seen,
                                            Clock::duration limit, vl::RgbaImage& last) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    last = screen.shot();
    if (last.width > 0 && seen(last)) return Clock::now();
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class ExportAtRest : public ::testing::TestWithParam<bool> {};

TEST_P(ExportAtRest, ProgressAndResultAreDrawnWithoutInput) {
  const bool managed = GetParam();
  const fs::path dir = fs::path(VL_TEST_TMP) / (managed ? "export-at-rest-managed" : "export-at-rest");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::optional<ManagedDisplay> desk;
  std::optional<std::string> display;
  if (managed) {
    desk.emplace(dir / "wm-home");
    if (!desk->installed()) GTEST_SKIP() << "no openbox";
    display = desk->name();
    ASSERT_TRUE(display) << "openbox did not take the display";
  } else {
    display = virtual_display();
    if (!display) GTEST_SKIP() << "no Xvfb";
  }
  const fs::path made = vl_export::testing::two_second_package(managed ? "export-at-rest-managed-package" : "export-at-rest-package");
  const fs::path package = made.parent_path() / (managed ? "Managed.vorelle" : "Rest.vorelle");
  fs::remove_all(package);
  fs::rename(made, package);

  // The export's encoder (the ffmpeg reading frames from its standard input) fails while
  // "fail" exists, after taking some frames, and says when it gave up. Every other ffmpeg is
  // the real one.
  const fs::path wrapper = dir / "ffmpeg", fail = dir / "fail", gave_up = dir / "gave-up";
  std::ofstream(wrapper) << "#!/bin/sh\n"
                         << "case \"$*\" in *\"-i pipe:0\"*)\n"
                         << "  if [ -e '" << fail.string() << "' ]; then head -c 20000000 >/dev/null;"
                         << " echo 'wrapper gave up' >&2; touch '" << gave_up.string() << "'; exit 3; fi;;\n"
                         << "esac\nexec ffmpeg \"$@\"\n";
  fs::permissions(wrapper, fs::perms::owner_all);

  auto on = start_editor_on_screen(*display, dir, package, {"VL_FFMPEG=" + wrapper.string()});
  ASSERT_TRUE(on);
  OnScreen& screen = on->screen;
  const std::string stem = package.stem().string();
  const fs::path out = dir / "home" / "Vorelle Projects" / (stem + ".mp4");
  const fs::path details = vl_export::details_path(out);

  Clock::duration pace{}, last_hover{};
  // One export: the settings, the pointer onto Export and left there, a quick click, the busy
  // screen, and the end (the files, or the encoder's failure) followed by its screen.
  auto export_once = [&](const std::string& name, const fs::path& done_marker) {
    SCOPED_TRACE(name);
    std::optional<Blob> button;
    for (int attempt = 0; attempt < 20 && !button; ++attempt) {
      xdotool({"mousemove", screen.x(640), screen.y(300), "sleep", "0.2", "keydown", "ctrl", "keydown", "e", "sleep",
               "0.2", "keyup", "e", "keyup", "ctrl"});
      eventually([&] { return (button = lowest_button(screen.shot())).has_value(); }, 10s);
    }
    ASSERT_TRUE(button) << "no settings screen";
    // The window fits itself to the settings over its first frames: the button is taken from a
    // screen that has settled, two shots in a row alike.
    vl::RgbaImage settled, before;
    ASSERT_TRUE(eventually([&] {
      before = std::exchange(settled, screen.shot());
      return settled.width > 0 && settled == before && (button = lowest_button(settled)).has_value();
    }));
    // Each step is timed from a program at rest, so that neither the hover nor the click waits
    // for a frame of the program's own that was under way (the first render of the preview).
    ASSERT_TRUE(screen.wait_until_at_rest()) << "the program never came to rest";
    xdotool({"mousemove", screen.x(button->cx()), screen.y(button->cy())});
    const auto moved = Clock::now();
    vl::RgbaImage settings;
    const auto hovered = first_seen(screen, [&](const vl::RgbaImage& img) { return settings_gone(img, settled, *button); }, 60s,
                                    settings);
    ASSERT_TRUE(hovered) << "the hover never came";
    // The slower of this hover and the last export's is the machine's pace, as it is now.
    pace = std::max(last_hover, *hovered - moved);
    last_hover = *hovered - moved;
    const auto progress_within = kProgressWithin + kHoverTimes * pace;
    const auto result_within = kResultWithin + kHoverTimes * pace;
    // At rest over the button: its hover drawn, and two shots in a row alike.
    ASSERT_TRUE(eventually([&] {
      before = std::exchange(settings, screen.shot());
      return settings == before && settings_gone(settings, settled, *button);
    }));
    ASSERT_TRUE(screen.wait_until_at_rest()) << "the program never came to rest over the button";
    xdotool({"mousedown", "1", "mouseup", "1"});
    const auto pressed = Clock::now();
    // Under a window manager the click reaches the program only once the manager has answered
    // its press: the program's step is timed from there.
    bool let_through = false;
    while (!(let_through = pointer_button_held(*display) == false) && Clock::now() - pressed < 60s)
      std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(let_through) << "the window manager held the click for 60 s";
    const auto clicked = Clock::now();
    vl::RgbaImage last;
    const auto busy = first_seen(
        screen, [&](const vl::RgbaImage& img) { return settings_gone(img, settings, *button) && shows_progress_bar(img); },
        60s, last);
    if (!busy || *busy - clicked > progress_within) screen.save(last, dir / (name + "-late-progress.png"));
    ASSERT_TRUE(busy) << "the busy screen never came";
    EXPECT_LE(seconds(*busy - clicked), seconds(progress_within))
        << "the busy screen came late, with the hover " << seconds(pace) << " s after the pointer";

    ASSERT_TRUE(eventually([&] { return fs::exists(done_marker); }, 240s)) << "the export did not end";
    const auto ended = Clock::now();
    const auto shown = first_seen(screen, [&](const vl::RgbaImage& img) { return !shows_progress_bar(img); }, 60s, last);
    if (!shown || *shown - ended > result_within) screen.save(last, dir / (name + "-late-end.png"));
    ASSERT_TRUE(shown) << "the busy screen stayed after the export ended";
    EXPECT_LE(seconds(*shown - ended), seconds(result_within))
        << "the export's end came late, with the hover " << seconds(pace) << " s after the pointer";
    EXPECT_TRUE(settings_gone(last, settings, *button)) << "the settings came back instead of the end";
    std::printf("%s: hover %.2f s after the pointer (pace %.2f s), the click let through %.2f s after it was made, busy %.2f s"
                " after that, its end %.2f s after the job's\n",
                name.c_str(), seconds(*hovered - moved), seconds(pace), seconds(clicked - pressed), seconds(*busy - clicked),
                seconds(*shown - ended));
    screen.save(last, dir / (name + "-end.png"));
    // Enter takes the end screen's button (Done or Close); the editor is back.
    xdotool({"key", "Return"});
    ASSERT_TRUE(eventually([&] { return !shows_progress_bar(screen.shot()) && !lowest_button(screen.shot()); }, 30s));
  };

  for (int i = 0; i < 10; ++i) {
    fs::remove(out);
    fs::remove(details);
    export_once("export-" + std::to_string(i), details);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(fs::exists(out));
  }
  std::ofstream(fail) << "";
  export_once("failed-export", gave_up);
}

INSTANTIATE_TEST_SUITE_P(Desks, ExportAtRest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Openbox" : "BareDisplay"; });

}  // namespace
}  // namespace vorelle::jobs
