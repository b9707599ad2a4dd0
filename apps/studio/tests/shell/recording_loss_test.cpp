// A recording's start and finish cut short from outside: the program's window destroyed, its
// display server killed or a quit signal, at each moment from the countdown to the editor
// showing the recording just made. Each ends the program soon with exit code 0, and once its
// recorders ran, the recording is first on the recent cards. A close
// request during the finish instead waits for the editor, whose keep question it brings. The
// program records the test picture (a capture of the display would end with its server) on an
// X server of the test's own, bare or with a window manager, driven as a person does.
#include "support/on_screen.h"
#include "support/start_bar_items.h"
#include "support/recording_logs.h"
#include "support/window_manager.h"

#include "app/base/prefs.h"
#include "ui/png.h"
#include "vl_platform/xvfb_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace vorelle::recording_loss {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::xdotool;

// The moments of a recording's start and finish, each a state the program shows from outside.
enum class Moment {
  Countdown,     // the recording window counts down
  RecorderStart, // the recording's folder has just been made: the recorders are starting
  Finish,        // Finish was clicked: the recorders stop and the project is made
  Opening,       // the project just made is there, and its editor is opening
};
// How the road out is taken.
enum class Road { DestroyWindow, KillDisplay, Terminate, AskToClose };

struct Case {
  const char* name;
  Moment moment;
  Road road;
};
const Case kCases[] = {
    {"the window destroyed in the countdown", Moment::Countdown, Road::DestroyWindow},
    {"the display killed in the countdown", Moment::Countdown, Road::KillDisplay},
    {"the window destroyed as the recorders start", Moment::RecorderStart, Road::DestroyWindow},
    {"the display killed as the recorders start", Moment::RecorderStart, Road::KillDisplay},
    {"the window destroyed as the recording finishes", Moment::Finish, Road::DestroyWindow},
    {"the display killed as the recording finishes", Moment::Finish, Road::KillDisplay},
    {"SIGTERM as the recording finishes", Moment::Finish, Road::Terminate},
    {"a close asked as the recording finishes", Moment::Finish, Road::AskToClose},
    {"the window destroyed while the editor opens", Moment::Opening, Road::DestroyWindow},
    {"the display killed while the editor opens", Moment::Opening, Road::KillDisplay},
    {"a close asked while the editor opens", Moment::Opening, Road::AskToClose},
};

// Far beyond the second or two the program takes to end: a program that never ends misses it
// by far, a loaded machine does not.
constexpr auto kEndsWithin = 30s;
// A test that misses a moment this often is too slow to catch it at all, or the moment is gone.
constexpr int kTries = 5;

// The recording window (520x110) with the controls bar along its bottom: Finish is the bar's
// first square, 8 px in from the bar's left end, the bar 247 px wide around the window's middle
// while a recording without a microphone runs.
constexpr int kFinishX = 158, kFinishY = 78;
// A pixel of the Finish square, off its white stop mark: red only while the recording runs (the
// countdown's digit square ends left of it).
constexpr int kFinishRedX = 168, kFinishRedY = 70;

bool red_at(const vl::RgbaImage& img, int x, int y) {
  if (img.width <= std::uint32_t(x) || img.height <= std::uint32_t(y)) return false;
  const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  return p[0] > 180 && p[1] < 130 && p[2] < 130;
}

bool has_entry(const fs::path& folder, std::string_view ending = {}) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().string().ends_with(ending)) return true;
  return false;
}

// Whether a recording's log in `recordings` says its recorders began to start: the countdown is
// over (the folder and its log are made while the countdown runs).
bool recorders_starting(const fs::path& recordings) {
  return testing::a_recording_log_says(recordings, "[Recorder] Recorder started");
}

// Polls `done` finely: a moment inside the program's start or finish lasts a fraction of a second.
bool soon(const std::function<bool()>& done, std::chrono::seconds limit = 120s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The number `log` gives after the last `label` in it, if any.
std::optional<double> number_after(const std::string& log, std::string_view label) {
  const std::size_t at = log.rfind(label);
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(log.c_str() + at + label.size(), nullptr);
}

class RecordingRun {
 public:
  RecordingRun(std::string display, pid_t server, fs::path dir)
      : display_(std::move(display)), server_(server), dir_(std::move(dir)) {}

  void run(const Case& c) {
    // A moment lasts a fraction of a second, and on a busy machine the test may look only once
    // it is over: the recording is then made again, until the test takes the road in it.
    for (int tries = 1;; ++tries) {
      fs::remove_all(dir_);
      fs::create_directories(dir_ / "home");
      auto started = testing::start_program(display_, dir_, {}, {"VL_AUDIO=synthetic", "VL_WIN_CAPTURE=lavfi", "VL_LOG=info"},
                                            vl_platform::Stream::Pipe);
      ASSERT_TRUE(started);
      child_.emplace(std::move(*started));
      desktop_ = vl_platform::open_x11_desktop(display_);
      ASSERT_TRUE(desktop_);
      ASSERT_NO_FATAL_FAILURE(click_display());
      missed_.reset();
      ASSERT_NO_FATAL_FAILURE(reach(c.moment));
      if (!missed_) break;
      ASSERT_LT(tries, kTries) << *missed_ << ", " << kTries << " times";
      std::cout << *missed_ << ": once more\n";
      child_.reset();  // killed and reaped
      desktop_.reset();
    }
    take(c.road);
    if (c.road == Road::AskToClose) {
      expect_the_keep_question();
    } else {
      expect_the_end(c.name);
    }
  }

 private:
  fs::path recordings() const { return dir_ / "data" / "vorelle" / "Vorelle" / "data" / "Recordings"; }
  fs::path projects() const { return dir_ / "home" / "Vorelle Projects"; }

  std::optional<vl_platform::TopLevelWindow> window(std::int32_t width) const {
    for (const auto& w : desktop_->windows())
      if (w.pid == std::uint32_t(child_->pid()) && (width == 0 ? w.bounds.width >= 800 : w.bounds.width == width)) return w;
    return std::nullopt;
  }
  vl::RgbaImage shot(const vl_platform::TopLevelWindow& w) const {
    return desktop_->capture(w.bounds).value_or(vl::RgbaImage{});
  }
  void click_at(int x, int y) const {
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.3", "mousedown", "1", "sleep", "0.3", "mouseup", "1"});
  }

  // The start bar, drawn and at rest, and a click on its Display source.
  void click_display() {
    std::optional<vl_platform::TopLevelWindow> bar;
    vl::RgbaImage last;
    std::vector<testing::Blob> items;
    ASSERT_TRUE(eventually([&] {
      bar = window(1200);
      if (!bar) return false;
      const vl::RgbaImage now = shot(*bar);
      items = testing::bar_items(now, bar->bounds.height - 41);
      return items.size() >= 10 && std::exchange(last, now) == now;
    })) << "the start bar never came to rest";
    handle_ = bar->handle;
    click_at(bar->bounds.x + items[1].cx(), bar->bounds.y + bar->bounds.height - 41);
  }

  void reach(Moment moment) {
    std::optional<vl_platform::TopLevelWindow> controls;
    ASSERT_TRUE(soon([&] { return (controls = window(520)).has_value(); })) << "no countdown after the click on Display";
    if (moment == Moment::Countdown) {
      if (recorders_starting(recordings())) missed_ = "the countdown was over before the test saw it";
      return;
    }
    ASSERT_TRUE(soon([&] { return recorders_starting(recordings()); })) << "the recorders never started";
    if (moment == Moment::RecorderStart) return;
    vl::RgbaImage seen;
    ASSERT_TRUE(eventually([&] {
      controls = window(520);
      return controls && red_at(seen = shot(*controls), kFinishRedX, kFinishRedY);
    })) << "the recording's controls never showed";
    (void)ui::write_png(dir_ / "recording.png", seen);
    click_at(controls->bounds.x + kFinishX, controls->bounds.y + kFinishY);
    if (moment == Moment::Finish) return;
    ASSERT_TRUE(soon([&] { return has_entry(projects(), ".vorelle"); })) << "no project was made of the recording";
    if (window(0)) missed_ = "the editor showed before the test saw the project made";
  }

  void take(Road road) {
    taken_ = std::chrono::steady_clock::now();
    switch (road) {
      case Road::DestroyWindow: xdotool({"windowclose", std::to_string(handle_)}); break;
      case Road::KillDisplay:
        // Every connection of the test's goes before the display does; the server goes with the
        // helpers it runs, which would hold our connection's far end open.
        desktop_.reset();
        ::kill(-server_, SIGKILL);
        break;
      case Road::Terminate: ::kill(child_->pid(), SIGTERM); break;
      case Road::AskToClose: EXPECT_TRUE(testing::ask_window_to_close(display_, handle_)); break;
    }
  }

  std::vector<fs::path> recent() const {
    return base::prefs::load_from(dir_ / "config" / "vorelle" / "prefs.json").recent;
  }

  void expect_the_end(const char* name) {
    std::optional<std::uint32_t> code;
    const bool ended = soon([&] {
      auto polled = child_->try_wait();
      return polled && (code = *polled);
    }, kEndsWithin);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - taken_);
    ASSERT_TRUE(ended) << "the program still runs " << kEndsWithin.count() << " s on";
    std::cout << "ended " << took.count() << " ms after " << name << "\n";
    const std::string log = child_->take_stderr();
    EXPECT_EQ(code, 0u) << vl_platform::exit_status_text(*code) << "\n" << log;
    // Kept once its recorders ran (a display killed as they start may fail their start).
    const std::vector<fs::path> kept = recent();
    if (log.find("[Recorder] Session 0 started") == std::string::npos) {
      EXPECT_TRUE(kept.empty()) << kept.front();
    } else {
      ASSERT_FALSE(kept.empty()) << "the recording is not on the recent cards\n" << log;
      EXPECT_EQ(kept.front().parent_path(), projects());
      EXPECT_TRUE(fs::is_directory(kept.front())) << kept.front();
    }
    // A quit that keeps the recording tells the time the recording holds, to the tenth.
    const std::optional<double> said = number_after(log, "The recording under way was kept: ");
    const std::optional<double> recorded_ms = number_after(log, "Recording complete. sessions=1 durationMs=");
    if (said) {
      ASSERT_TRUE(recorded_ms) << log;
      EXPECT_NEAR(*said, *recorded_ms / 1000, 0.051) << log;
    }
  }

  // The close waits for the editor, whose keep question Enter answers with Keep: back to the
  // start bar, the recording on the recent cards.
  void expect_the_keep_question() {
    std::optional<vl_platform::TopLevelWindow> editor;
    vl::RgbaImage last, now;
    const bool shown = eventually([&] {
      if (child_->try_wait().value_or(std::nullopt)) return true;
      editor = window(0);
      return editor && !(now = shot(*editor)).pixels.empty() && std::exchange(last, now) == now;
    });
    ASSERT_FALSE(child_->try_wait().value_or(std::nullopt)) << "the program ended on the close\n" << child_->take_stderr();
    ASSERT_TRUE(shown) << "the editor never showed";
    (void)ui::write_png(dir_ / "keep-question.png", now);
    // The keys go to the window under the pointer where no window manager gives the focus.
    xdotool({"mousemove", std::to_string(editor->bounds.x + editor->bounds.width / 2),
             std::to_string(editor->bounds.y + editor->bounds.height / 2), "sleep", "0.3", "key", "Return"});
    EXPECT_TRUE(eventually([&] { return window(1200).has_value(); }, 60s)) << "Enter did not keep the recording";
    const std::vector<fs::path> kept = recent();
    ASSERT_FALSE(kept.empty()) << "the recording is not on the recent cards";
    EXPECT_TRUE(fs::is_directory(kept.front())) << kept.front();
    ::kill(child_->pid(), SIGTERM);
    std::optional<std::uint32_t> code;
    ASSERT_TRUE(eventually([&] {
      auto polled = child_->try_wait();
      return polled && (code = *polled);
    }, kEndsWithin));
    EXPECT_EQ(code, 0u) << vl_platform::exit_status_text(*code);
  }

  std::string display_;
  pid_t server_;
  fs::path dir_;
  std::optional<vl_platform::ChildProcess> child_;  // killed and reaped with the run
  std::unique_ptr<vl_platform::Desktop> desktop_;
  std::uint64_t handle_ = 0;
  std::chrono::steady_clock::time_point taken_;
  std::optional<std::string> missed_;  // how the test came too late for the moment
};

TEST(RecordingLoss, EveryRoadOutAtEachMomentOfTheStartAndTheFinish) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vl_platform::XvfbServer server("1440x900x24");
    if (!server.ok()) GTEST_SKIP() << "no Xvfb";
    RecordingRun(server.name(), server.pid(), fs::path(VL_TEST_TMP) / "recording-loss" / "bare" / c.name).run(c);
  }
}

TEST(RecordingLoss, EveryRoadOutAtEachMomentOfTheStartAndTheFinishUnderAWindowManager) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::path(VL_TEST_TMP) / "recording-loss" / "managed" / c.name;
    fs::create_directories(dir / "wm");
    testing::ManagedDisplay managed(dir / "wm", "1440x900x24");
    if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
    ASSERT_TRUE(managed.name()) << "openbox never managed the display";
    RecordingRun(*managed.name(), managed.server_pid(), dir / "run").run(c);
  }
}

}  // namespace
}  // namespace vorelle::recording_loss
