// The program recording on an X server of the test's own, bare or with a window manager, driven
// as a person does: a second program started with the same home while a recording runs, and
// the keys over the alert of a recording that a full disk ended.
#include "support/disk_waits.h"
#include "support/kit_frames.h"
#include "support/on_screen.h"
#include "support/own_disk.h"
#include "support/start_bar_items.h"
#include "support/recording_logs.h"
#include "support/window_manager.h"

#include "app/base/prefs.h"
#include "app/screens/recorder/finish_work.h"
#include "ui/png.h"
#include "vl_core/testing/proc_files.h"
#include "widgets/area.h"
#include "widgets/fonts.h"
#include "vl_platform/xvfb_server.h"

#include "cpu_cgroup.h"
#include "loop_disk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::eventually;
using testing::interface_waits_on_disk;
using testing::waits_on_disk;
using testing::xdotool;

// A program that does not end misses it by far; a loaded machine does not.
constexpr auto kEndsWithin = 30s;

// The controls bar's Finish square, in the 520 x 110 recording window: red only while the
// recording runs, with a microphone or without.
constexpr int kFinishRedX = 150, kFinishRedY = 68;

bool red_at(const vl::RgbaImage& img, int x, int y) {
  if (img.width <= std::uint32_t(x) || img.height <= std::uint32_t(y)) return false;
  const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  return p[0] > 180 && p[1] < 130 && p[2] < 130;
}

// The alert's OK button: violet, 155 right of the window's middle, as high as its text makes it.
bool alert_shown(const vl::RgbaImage& img, const vl_platform::TopLevelWindow& w) {
  const int x = w.bounds.width / 2 + 155;
  if (img.width <= std::uint32_t(x)) return false;
  for (int y = std::max(w.bounds.height / 2 - 200, 0); y < std::min(w.bounds.height / 2 + 200, int(img.height)); ++y) {
    const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
    if (p[2] > 200 && p[0] < 150 && p[1] < 130) return true;
  }
  return false;
}

std::size_t entries(const fs::path& folder) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  return n;
}

// One program of the test's: its windows, a look at them, and the clicks and keys a person gives.
class Program {
 public:
  // `test_pattern`: the display's recorder records ffmpeg's test picture in place of the screen.
  Program(std::string display, fs::path dir, std::vector<std::string> env, bool test_pattern = true)
      : display_(std::move(display)) {
    env.insert(env.end(), {"VL_AUDIO=synthetic", "VL_LOG=info"});
    if (test_pattern) env.push_back("VL_WIN_CAPTURE=lavfi");
    auto started = testing::start_program(display_, dir, {}, std::move(env), vl_platform::Stream::Pipe);
    EXPECT_TRUE(started);
    if (started) child_.emplace(std::move(*started));
    desktop_ = vl_platform::open_x11_desktop(display_);
  }
  bool ok() const { return child_ && desktop_; }
  // The test's connection goes before the display does: it would hold the server's far end open.
  void let_go_of_the_display() { desktop_.reset(); }
  vl_platform::ChildProcess& child() { return *child_; }

  // Its window `width` wide (0: the editor's, 800 and wider).
  std::optional<vl_platform::TopLevelWindow> window(std::int32_t width) const {
    for (const auto& w : desktop_->windows())
      if (w.pid == std::uint32_t(child_->pid()) && (width == 0 ? w.bounds.width >= 800 : w.bounds.width == width))
        return w;
    return std::nullopt;
  }
  vl::RgbaImage shot(const vl_platform::TopLevelWindow& w) const { return desktop_->capture(w.bounds).value_or(vl::RgbaImage{}); }
  // What the screen shows in `area`, whichever window is on top there.
  vl::RgbaImage screen_at(const vl_platform::PixelRect& area) const { return desktop_->capture(area).value_or(vl::RgbaImage{}); }
  // The window `width` wide, once two looks a moment apart show it the same and `drawn` holds
  // of what they show.
  std::optional<vl_platform::TopLevelWindow> at_rest(
      std::int32_t width, vl::RgbaImage& seen,
      const std::function<bool(const vl::RgbaImage&, const vl_platform::TopLevelWindow&)>& drawn = {}) const {
    std::optional<vl_platform::TopLevelWindow> w;
    vl::RgbaImage last;
    const bool rest = eventually([&] {
      if (!(w = window(width))) return false;
      seen = shot(*w);
      return !seen.pixels.empty() && (!drawn || drawn(seen, *w)) && std::exchange(last, seen) == seen;
    }, 120s);
    return rest ? w : std::nullopt;
  }
  // The start bar at rest with its items drawn.
  std::optional<vl_platform::TopLevelWindow> bar_at_rest(vl::RgbaImage& seen) const {
    return at_rest(1200, seen, [](const vl::RgbaImage& img, const vl_platform::TopLevelWindow& w) {
      return testing::bar_items(img, w.bounds.height - 41).size() >= 10;
    });
  }
  // The Finish square of the recording's controls, 8 in from the bar's left end (with a
  // microphone the bar is 269 wide).
  void click_finish(const vl_platform::TopLevelWindow& controls) const {
    click_at(controls.bounds.x + 260 - 134 + 8 + 14, controls.bounds.y + 78);
  }
  void click_at(int x, int y) const {
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.3", "mousedown", "1", "sleep", "0.3",
             "mouseup", "1"});
  }
  // The start bar at rest, and a click on its Display source.
  void click_display() const {
    vl::RgbaImage seen;
    const auto bar = bar_at_rest(seen);
    ASSERT_TRUE(bar) << "the start bar never came to rest";
    const auto items = testing::bar_items(seen, bar->bounds.height - 41);
    ASSERT_GE(items.size(), 10u) << "the start bar's items are not all there";
    click_at(bar->bounds.x + items[1].cx(), bar->bounds.y + bar->bounds.height - 41);
  }
  // The recording's controls, their Finish square red.
  void wait_recording(const fs::path& shot_file) const {
    vl::RgbaImage seen;
    ASSERT_TRUE(eventually([&] {
      const auto controls = window(520);
      return controls && red_at(seen = shot(*controls), kFinishRedX, kFinishRedY);
    }, 120s)) << "the recording's controls never showed";
    (void)ui::write_png(shot_file, seen);
  }
  // The keys given with the pointer over the window, which takes them where no window manager
  // gives the focus.
  // The start bar's window is cut to the bar (and an alert while one shows): its keys are given
  // over the bar's row.
  void keys_over(const vl_platform::TopLevelWindow& w, const std::string& keys) const {
    const int y = w.bounds.width == 1200 ? w.bounds.height - 41 : w.bounds.height / 2;
    xdotool({"mousemove", std::to_string(w.bounds.x + w.bounds.width / 2), std::to_string(w.bounds.y + y), "sleep", "0.3",
             "key", "--delay", "120", keys});
  }
  std::optional<std::uint32_t> ended_within(std::chrono::seconds limit) {
    std::optional<std::uint32_t> code;
    eventually([&] {
      auto polled = child_->try_wait();
      return polled && (code = *polled);
    }, limit);
    return code;
  }

 private:
  std::string display_;
  std::optional<vl_platform::ChildProcess> child_;  // killed and reaped with the test
  std::unique_ptr<vl_platform::Desktop> desktop_;
};

fs::path recordings_of(const fs::path& dir) { return dir / "data" / "vorelle" / "Vorelle" / "data" / "Recordings"; }

// A second program with the same home while the first records: it says a recording runs, and
// its Display starts no second recording of the same display over the first's controls.
void a_second_start_shows_the_recording_that_runs(const std::string& display, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  Program first(display, dir, {});
  ASSERT_TRUE(first.ok());
  ASSERT_NO_FATAL_FAILURE(first.click_display());
  ASSERT_NO_FATAL_FAILURE(first.wait_recording(dir / "first-recording.png"));
  ASSERT_EQ(entries(recordings_of(dir)), 1u);

  Program second(display, dir, {});
  ASSERT_TRUE(second.ok());
  vl::RgbaImage told;
  const auto bar = second.bar_at_rest(told);
  ASSERT_TRUE(bar) << "the second program's start bar never came to rest";
  (void)ui::write_png(dir / "second-start.png", told);
  // The running recording's controls stay in sight on the screen, over the second start bar.
  vl::RgbaImage on_screen;
  EXPECT_TRUE(eventually([&] {
    const auto controls = first.window(520);
    return controls && red_at(on_screen = second.screen_at(controls->bounds), kFinishRedX, kFinishRedY);
  }, 30s)) << "the second start bar covers the recording's controls";
  (void)ui::write_png(dir / "first-controls-on-screen.png", on_screen);
  // Enter answers what it says; then Display, as a person who missed it would click.
  second.keys_over(*bar, "Return");
  ASSERT_NO_FATAL_FAILURE(second.click_display());
  vl::RgbaImage refused;
  ASSERT_TRUE(second.at_rest(1200, refused)) << "the second program's window went: a countdown took it";
  (void)ui::write_png(dir / "second-display-clicked.png", refused);
  EXPECT_FALSE(second.window(520)) << "the second program started a second recording";
  EXPECT_EQ(entries(recordings_of(dir)), 1u) << "a second recording folder was made";

  // Ctrl+Q over the alert quits the second program, as it does elsewhere.
  second.keys_over(*bar, "ctrl+q");
  EXPECT_EQ(second.ended_within(kEndsWithin), 0u) << "Ctrl+Q over the alert did not quit";
  const std::string log = second.child().take_stderr();
  const std::string said = "Another Vorelle window is recording.";
  std::size_t times = 0;
  for (auto at = log.find(said); at != std::string::npos; at = log.find(said, at + 1)) ++times;
  EXPECT_EQ(times, 2u) << "told at the start and at the click on Display:\n" << log;
  // The first records on, untouched.
  EXPECT_TRUE(first.window(520)) << "the first recording's controls went";
  ::kill(first.child().pid(), SIGTERM);
  EXPECT_EQ(first.ended_within(kEndsWithin), 0u);
}

TEST(RecordingOnScreen, ASecondStartOnTheSameHomeShowsTheRecordingThatRuns) {
  vl_platform::XvfbServer server("1440x900x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  a_second_start_shows_the_recording_that_runs(server.name(), fs::path(VL_TEST_TMP) / "recording-on-screen" / "two-bare");
}

TEST(RecordingOnScreen, ASecondStartOnTheSameHomeShowsTheRecordingThatRunsUnderAWindowManager) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "recording-on-screen" / "two-managed";
  fs::create_directories(dir / "wm");
  testing::ManagedDisplay managed(dir / "wm", "1440x900x24");
  if (!managed.installed()) GTEST_SKIP() << "no Xvfb or openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  a_second_start_shows_the_recording_that_runs(*managed.name(), dir / "run");
}

// The home on a disk of its own, filled to its last byte during a recording with a microphone:
// the alert that tells what was kept takes Enter as its OK, and Ctrl+Q then quits with the
// recording kept, first on the recent cards.
// A Display recording on the disk of `dir` until another program fills that disk, which ends
// it by itself; then the room comes back (the other program's file goes), so that what follows
// is the alert's alone.
void record_until_the_disk_fills(Program& program, const fs::path& dir, const fs::path& shots) {
  ASSERT_TRUE(program.ok());
  ASSERT_NO_FATAL_FAILURE(program.click_display());
  ASSERT_NO_FATAL_FAILURE(program.wait_recording(shots / "recording.png"));
  std::this_thread::sleep_for(3s);  // a few whole segments
  std::optional<testing::DiskFiller> filler;
  filler.emplace(dir / "another program's file", 0, 0);
  ASSERT_TRUE(eventually([&] { return !program.window(520); }, 120s)) << "the recording never ended";
  filler.reset();
  fs::remove(dir / "another program's file");
}

void the_full_disk_alert_takes_enter_and_ctrl_q(const std::string& display, const fs::path& base) {
  const fs::path dir = base / "disk";
  const fs::path shots = base / "shots";
  fs::remove_all(shots);
  fs::create_directories(shots);
  const testing::OwnDisk disk(dir, "60m");
  if (!disk.mounted) GTEST_SKIP() << "no disk of the test's own: mount says " << disk.why;
  fs::create_directories(dir / "home");
  Program program(display, dir, {"VL_TEST_MIC=Synthetic Microphone"});
  ASSERT_NO_FATAL_FAILURE(record_until_the_disk_fills(program, dir, shots));
  // The alert with its OK button, over the editor of the recording just made or, where the
  // project could not be opened, over the start bar.
  vl::RgbaImage alert;
  std::int32_t width = 0;
  ASSERT_TRUE(eventually([&] {
    width = program.window(0) ? program.window(0)->bounds.width : 1200;
    const auto w = program.window(width);
    return w && alert_shown(program.shot(*w), *w);
  }, 120s)) << "no alert after the recording";
  const auto w = program.at_rest(width, alert, alert_shown);
  (void)ui::write_png(shots / "alert.png", alert);
  ASSERT_TRUE(w) << "the alert never came to rest";
  program.keys_over(*w, "Return");
  vl::RgbaImage after_enter;
  ASSERT_TRUE(program.at_rest(width, after_enter, [](const vl::RgbaImage& img, const vl_platform::TopLevelWindow& w) {
    return !alert_shown(img, w);
  })) << "Enter left the alert";
  (void)ui::write_png(shots / "after-enter.png", after_enter);
  if (width == 1200) {
    // The project could not be opened: the start bar is back (Ctrl+Q over its alert is
    // CtrlQOverTheStartBarsAlertQuits's), and the program ends on a quit signal.
    ::kill(program.child().pid(), SIGTERM);
  } else {
    // Ctrl+Q quits as it does in the editor: the recording just made asks whether to keep it,
    // and Enter keeps it.
    program.keys_over(*w, "ctrl+q");
    vl::RgbaImage asked;
    ASSERT_TRUE(program.at_rest(width, asked, [&](const vl::RgbaImage& img, const vl_platform::TopLevelWindow&) {
      return img != after_enter;
    })) << "Ctrl+Q changed nothing";
    (void)ui::write_png(shots / "after-ctrl-q.png", asked);
    program.keys_over(*w, "Return");
  }
  const std::optional<std::uint32_t> code = program.ended_within(kEndsWithin);
  ASSERT_TRUE(code) << "the program did not quit";
  const std::string log = program.child().take_stderr();
  EXPECT_EQ(*code, 0u) << log;
  const auto recent = base::prefs::load_from(dir / "config" / "vorelle" / "prefs.json").recent;
  ASSERT_FALSE(recent.empty()) << "the recording is not on the recent cards\n" << log;
  EXPECT_TRUE(fs::is_directory(recent.front())) << recent.front();
}

// A home on a disk of its own, with the projects folder on a disk of its own that is full from
// the start: the recording, ended by `end`, is finished and kept but its project cannot be made,
// and the alert over the start bar names the folder the recording is in, which holds its files.
// The log's line that begins with `told` is the alert's.
void a_recording_without_its_project(const char* name, void (*end)(Program&, const fs::path&, const fs::path&),
                                     const std::string& told) {
  const fs::path base = fs::path(VL_TEST_TMP) / "recording-on-screen" / name;
  vl_platform::XvfbServer server("1440x900x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = base / "disk";
  fs::remove_all(base / "shots");
  fs::create_directories(base / "shots");
  const testing::OwnDisk disk(dir, "60m");
  if (!disk.mounted) GTEST_SKIP() << "no disk of the test's own: mount says " << disk.why;
  const testing::OwnDisk projects_disk(dir / "home" / "Vorelle Projects", "1m");
  ASSERT_TRUE(projects_disk.mounted) << projects_disk.why;
  const testing::DiskFiller projects_filler(projects_disk.dir / "another program's file", 0, 0);
  Program program(server.name(), dir, {"VL_TEST_MIC=Synthetic Microphone"});
  ASSERT_NO_FATAL_FAILURE(end(program, dir, base / "shots"));
  vl::RgbaImage alert;
  const auto bar = program.at_rest(1200, alert, alert_shown);
  (void)ui::write_png(base / "shots" / "alert.png", alert);
  ASSERT_TRUE(bar) << "no alert over the start bar";
  ::kill(program.child().pid(), SIGTERM);
  ASSERT_TRUE(program.ended_within(kEndsWithin)) << "the program did not quit";
  const std::string log = program.child().take_stderr();
  ASSERT_EQ(entries(recordings_of(dir)), 1u) << log;
  const fs::path recording = fs::directory_iterator(recordings_of(dir))->path();
  EXPECT_GT(entries(recording), 1u) << "the recording's files are gone";
  const auto at = log.find(told);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string line = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(line.find("The recording is in the folder " + recording.string() +
                      ", but its project could not be made: Could not create the project: "),
            std::string::npos)
      << line;
}

// Two seconds of a Display recording, then a click on its Finish square.
void finish_after_two_seconds(Program& program, const fs::path&, const fs::path& shots) {
  ASSERT_TRUE(program.ok());
  ASSERT_NO_FATAL_FAILURE(program.click_display());
  ASSERT_NO_FATAL_FAILURE(program.wait_recording(shots / "recording.png"));
  std::this_thread::sleep_for(2s);
  const auto controls = program.window(520);
  ASSERT_TRUE(controls);
  program.click_finish(*controls);
}

// The recording's disk filled while it records: the alert tells what each track kept, then where.
TEST(RecordingOnScreen, TheAlertOfARecordingWithoutItsProjectNamesItsFolder) {
  a_recording_without_its_project("no-project", record_until_the_disk_fills,
                                  "The recording stopped: The disk is full: the recording stopped at ");
}

// A recording the user finished is told where it is, as one that ended by itself.
TEST(RecordingOnScreen, AFinishedRecordingWithoutItsProjectIsToldWhereItIs) {
  a_recording_without_its_project("finished-no-project", finish_after_two_seconds, "The recording stopped: ");
}

// The process `root` and every process under it, as listed now.
std::vector<pid_t> tree_of(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> all;  // pid, parent
  for (const pid_t pid : vl::testing::proc_ids("/proc"))
    if (const auto stat = vl::testing::read_proc_stat(fs::path("/proc") / std::to_string(pid)))
      all.push_back({pid, stat->parent()});
  std::vector<pid_t> out{root};
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& [pid, parent] : all)
      if (parent == out[i]) out.push_back(pid);
  return out;
}

// A recording finished on a machine that gives the program and its ffmpeg a fifth of a core:
// the controls bar, drawn again while the finish runs, says so (its red Finish square gone)
// before the recording window gives way to the editor.
void the_finish_on_a_slowed_machine_shows_its_progress(const std::string& display, const fs::path& dir) {
  auto group = vl_capture::testing::CpuCgroup::make(20);
  if (!group) GTEST_SKIP() << group.error();
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  Program program(display, dir, {"VL_TEST_MIC=Synthetic Microphone"});
  ASSERT_TRUE(program.ok());
  ASSERT_NO_FATAL_FAILURE(program.click_display());
  ASSERT_NO_FATAL_FAILURE(program.wait_recording(dir / "recording.png"));
  std::this_thread::sleep_for(2s);
  const auto controls = program.window(520);
  ASSERT_TRUE(controls);
  for (pid_t pid : tree_of(program.child().pid())) (void)group->hold(pid);
  program.click_finish(*controls);
  bool told = false;
  vl::RgbaImage last;
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([&] {
    const auto w = program.window(520);
    if (!w) return true;
    const vl::RgbaImage now = program.shot(*w);
    if (now.pixels.empty()) return false;
    last = now;
    if (!red_at(now, kFinishRedX, kFinishRedY) && !told) {
      told = true;
      (void)ui::write_png(dir / "finishing.png", now);
    }
    return false;
  }, 240s)) << "the recording window stayed";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  std::cout << "the finish took " << took.count() << " ms at a fifth of a core\n";
  (void)ui::write_png(dir / "last-bar.png", last);
  for (pid_t pid : tree_of(program.child().pid())) (void)vl_capture::testing::CpuCgroup::release(pid);
  EXPECT_TRUE(told) << "the bar stood unchanged through the finish";
}

// The start refused for want of room, its alert over the start bar with no editor behind it:
// Enter there is its OK, and Ctrl+Q quits, as they do elsewhere.
void ctrl_q_over_the_start_bars_alert_quits(const std::string& display, const fs::path& base) {
  const fs::path dir = base / "disk";
  const testing::OwnDisk disk(dir, "60m");
  if (!disk.mounted) GTEST_SKIP() << "no disk of the test's own: mount says " << disk.why;
  fs::create_directories(dir / "home");
  const testing::DiskFiller filler(dir / "another program's file", 1 << 20, 0);
  Program program(display, dir, {});
  ASSERT_TRUE(program.ok());
  ASSERT_NO_FATAL_FAILURE(program.click_display());
  vl::RgbaImage alert;
  const auto bar = program.at_rest(1200, alert, alert_shown);
  (void)ui::write_png(base / "refused.png", alert);
  ASSERT_TRUE(bar) << "the start was not refused in an alert";
  // Enter is its OK; a second try is refused again, and Ctrl+Q over that alert quits.
  program.keys_over(*bar, "Return");
  vl::RgbaImage closed;
  ASSERT_TRUE(program.at_rest(1200, closed, [](const vl::RgbaImage& img, const vl_platform::TopLevelWindow& w) {
    return !alert_shown(img, w);
  })) << "Enter left the alert";
  ASSERT_NO_FATAL_FAILURE(program.click_display());
  ASSERT_TRUE(program.at_rest(1200, alert, alert_shown)) << "the second try was not refused in an alert";
  program.keys_over(*bar, "ctrl+q");
  const auto code = program.ended_within(kEndsWithin);
  ASSERT_TRUE(code) << "Ctrl+Q over the alert did not quit";
  EXPECT_EQ(*code, 0u) << program.child().take_stderr();
}

// Each case on a bare display and under openbox.
void on_both_displays(const char* name, void (*run)(const std::string&, const fs::path&)) {
  const fs::path base = fs::path(VL_TEST_TMP) / "recording-on-screen" / name;
  {
    SCOPED_TRACE("bare");
    vl_platform::XvfbServer server("1440x900x24");
    if (!server.ok()) GTEST_SKIP() << "no Xvfb";
    run(server.name(), base / "bare");
  }
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  SCOPED_TRACE("under openbox");
  fs::create_directories(base / "wm");
  testing::ManagedDisplay managed(base / "wm", "1440x900x24");
  if (!managed.installed()) GTEST_SKIP() << "no openbox";
  ASSERT_TRUE(managed.name()) << "openbox never managed the display";
  run(*managed.name(), base / "managed");
}

TEST(RecordingOnScreen, TheFullDiskAlertTakesEnterAndCtrlQ) {
  on_both_displays("full-disk", the_full_disk_alert_takes_enter_and_ctrl_q);
}

TEST(RecordingOnScreen, EnterAndCtrlQOverTheStartBarsAlert) {
  on_both_displays("start-bar-alert", ctrl_q_over_the_start_bars_alert_quits);
}

TEST(RecordingOnScreen, TheFinishOnASlowedMachineShowsItsProgress) {
  on_both_displays("slowed-finish", the_finish_on_a_slowed_machine_shows_its_progress);
}

// The countdown's red square, left of its digit, in the 520 x 110 recording window.
constexpr int kCountdownRedX = 123, kCountdownRedY = 68;
// The countdown bar's Cancel, and its row.
constexpr int kCancelX = 368, kBarY = 78;

// Whether any of the program's processes (its recorders' ffmpeg) records the display.
bool records_the_display(pid_t program) {
  for (pid_t pid : tree_of(program)) {
    const auto argv = vl::testing::read_proc_file(fs::path("/proc") / std::to_string(pid) / "cmdline");
    if (argv && argv->find("channel-1-display") != std::string::npos) return true;
  }
  return false;
}

// The bar's width in a shot of the recording window: the run of pixels that are not the bare
// screen's black along a row inside the bar, above its text.
int bar_width(const vl::RgbaImage& img) {
  const int y = kBarY;
  if (img.height <= std::uint32_t(y)) return 0;
  int first = -1, last = -1;
  for (int x = 0; x < int(img.width); ++x) {
    const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
    if (p[0] + p[1] + p[2] == 0) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? 0 : last - first + 1;
}

// Light pixels (letters) on the bar's row around `x`.
bool words_at(const vl::RgbaImage& img, int x) {
  for (int dx = -20; dx <= 20; ++dx)
    for (int y = kBarY - 6; y <= kBarY + 6; ++y)
      if (x + dx >= 0 && std::uint32_t(x + dx) < img.width && std::uint32_t(y) < img.height && testing::lit(img, x + dx, y))
        return true;
  return false;
}

// What each thread of the program and of its child processes is doing, for a failure's message.
std::string thread_states(pid_t program) {
  std::string out;
  for (pid_t pid : tree_of(program)) {
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    for (const pid_t tid : vl::testing::proc_ids(tasks)) {
      const std::string line = vl::testing::read_proc_file(tasks / std::to_string(tid) / "stat").value_or("");
      const std::string where = vl::testing::read_proc_file(tasks / std::to_string(tid) / "wchan").value_or("");
      out += line.substr(0, 60) + " wchan=" + where + "\n";
    }
  }
  return out;
}

// The width of the bar that says `text`, as the program measures it.
int bar_width_for(const std::string& text) {
  testing::KitFrames kit({520, 110});
  widgets::install_fonts();
  float measured = 0;
  kit.body = [&](ui::Context&) { measured = widgets::painter().measure_text(13.5f, text).x; };
  kit.frame();
  return int(std::lround(2 * (measured / 2 + 18)));
}

// The program on a home of a loop-mounted disk the test freezes, as a user meets it. Display
// clicked on the frozen disk: the countdown shows at once and, once it is over, "Waiting for the
// disk…" with its Cancel; the Cancel brings the start bar back, whose microphone chip opens its
// menu, and the left start leaves nothing once the disk thaws. Display again on the frozen disk,
// thawed during the countdown: the recording runs. A Stop on the frozen disk says the finish
// waits on it and when the recording ended, and the editor follows the thaw. The interface
// thread never waits on the disk meanwhile.
TEST(RecordingOnScreen, AStartAndAFinishOnAFrozenDiskAnswerAndTellTheirWait) {
  const fs::path base = fs::path(VL_TEST_TMP) / "recording-on-screen" / "frozen-disk";
  fs::remove_all(base);
  fs::create_directories(base / "shots");
  vl_platform::XvfbServer server("1440x900x24");
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  auto made = vl_capture::testing::LoopDisk::make(base, 256);
  if (!made) GTEST_SKIP() << made.error();
  vl_capture::testing::LoopDisk& disk = *made;
  const fs::path dir = disk.folder(), shots = base / "shots";
  fs::create_directories(dir / "home");
  Program program(server.name(), dir, {"VL_TEST_MIC=Synthetic Microphone"});
  struct ThawFirst {  // a program held by a frozen disk dies only once the disk lets it go
    vl_capture::testing::LoopDisk& disk;
    ~ThawFirst() { (void)disk.thaw(); }
  } thaw_first{disk};
  ASSERT_TRUE(program.ok());
  const pid_t pid = program.child().pid();
  auto shot_of_controls = [&] {
    const auto w = program.window(520);
    return w ? program.shot(*w) : vl::RgbaImage{};
  };

  // Display on the frozen disk: the countdown at once, then the wait with its Cancel.
  vl::RgbaImage seen;
  ASSERT_TRUE(program.bar_at_rest(seen)) << "the start bar never came to rest";
  ASSERT_TRUE(disk.freeze());
  ASSERT_NO_FATAL_FAILURE(program.click_display());
  ASSERT_TRUE(eventually([&] { return red_at(seen = shot_of_controls(), kCountdownRedX, kCountdownRedY); }, 60s))
      << "no countdown on the frozen disk";
  (void)ui::write_png(shots / "countdown-frozen.png", seen);
  EXPECT_TRUE(waits_on_disk(pid)) << "the start's folder did not wait on the frozen disk";
  EXPECT_FALSE(interface_waits_on_disk(pid)) << "the interface thread waits on the disk";
  ASSERT_TRUE(eventually([&] {
    seen = shot_of_controls();
    return seen.width > 0 && !red_at(seen, kCountdownRedX, kCountdownRedY) && words_at(seen, kCancelX);
  }, 60s)) << "the countdown never gave way to the wait";
  ASSERT_TRUE(program.at_rest(520, seen)) << "the wait's bar never came to rest";
  (void)ui::write_png(shots / "start-waits.png", seen);
  EXPECT_EQ(bar_width(seen), 296) << "not the countdown's bar";
  EXPECT_FALSE(interface_waits_on_disk(pid)) << "the interface thread waits on the disk";

  // Cancel: the start bar is back and answers; its microphone chip opens the menu.
  const auto controls = program.window(520);
  ASSERT_TRUE(controls);
  program.click_at(controls->bounds.x + kCancelX, controls->bounds.y + kBarY);
  const auto bar = program.bar_at_rest(seen);
  ASSERT_TRUE(bar) << "the start bar did not come back after the Cancel";
  const auto items = testing::bar_items(seen, bar->bounds.height - 41);
  ASSERT_GE(items.size(), 10u);
  const vl::RgbaImage before_menu = seen;
  program.click_at(bar->bounds.x + items[6].cx(), bar->bounds.y + bar->bounds.height - 41);
  ASSERT_TRUE(program.at_rest(1200, seen, [&](const vl::RgbaImage& img, const vl_platform::TopLevelWindow&) {
    return img != before_menu;
  })) << "the microphone chip opened no menu";
  (void)ui::write_png(shots / "microphone-menu-frozen.png", seen);
  EXPECT_FALSE(interface_waits_on_disk(pid)) << "the interface thread waits on the disk";
  EXPECT_TRUE(waits_on_disk(pid)) << "the left start ended on a frozen disk";
  program.keys_over(*bar, "Escape");
  ASSERT_TRUE(program.bar_at_rest(seen));
  ASSERT_TRUE(disk.thaw());
  EXPECT_TRUE(eventually([&] { return !waits_on_disk(pid); }, 60s));
  EXPECT_FALSE(records_the_display(pid)) << "the cancelled start started a recorder";

  // Display on the frozen disk again, thawed during the countdown: the recording runs.
  ASSERT_TRUE(disk.freeze());
  ASSERT_NO_FATAL_FAILURE(program.click_display());
  ASSERT_TRUE(eventually([&] { return red_at(shot_of_controls(), kCountdownRedX, kCountdownRedY); }, 60s))
      << "no countdown on the frozen disk";
  ASSERT_TRUE(disk.thaw());
  ASSERT_NO_FATAL_FAILURE(program.wait_recording(shots / "recording.png"));
  EXPECT_TRUE(eventually([&] { return entries(recordings_of(dir)) == 1; }, 60s)) << "the cancelled start left its folder";

  // A Stop on the frozen disk: the bar tells the finish's wait and when the recording ended.
  std::this_thread::sleep_for(2s);
  ASSERT_TRUE(disk.freeze());
  const auto recording = program.window(520);
  ASSERT_TRUE(recording);
  program.click_finish(*recording);
  ASSERT_TRUE(eventually([&] { return !red_at(shot_of_controls(), kFinishRedX, kFinishRedY); }, 60s))
      << "the Stop changed nothing";
  const int told_width = bar_width_for(recorder::disk_wait_text(2));
  const bool told = eventually([&] { return std::abs(bar_width(seen = shot_of_controls()) - told_width) <= 2; }, 60s);
  (void)ui::write_png(shots / "finish-waits.png", seen);
  ASSERT_TRUE(told) << "the bar never told the finish's wait: it is " << bar_width(seen) << " wide, the wait's "
                    << told_width << "\n"
                    << thread_states(pid);
  EXPECT_FALSE(interface_waits_on_disk(pid)) << "the interface thread waits on the disk";
  ASSERT_TRUE(disk.thaw());
  ASSERT_TRUE(eventually([&] { return program.window(0).has_value(); }, 120s)) << "no editor after the thaw";
  vl::RgbaImage editor;
  ASSERT_TRUE(program.at_rest(program.window(0)->bounds.width, editor, [](const vl::RgbaImage& img, const vl_platform::TopLevelWindow&) {
    for (std::uint32_t y = 0; y < img.height; y += 4)
      for (std::uint32_t x = 0; x < img.width; x += 2)
        if (testing::lit(img, int(x), int(y))) return true;  // the editor's words are drawn
    return false;
  })) << "the editor never came to rest";
  (void)ui::write_png(shots / "editor.png", editor);
  // The finished recording went into its project, and the cancelled start left nothing.
  EXPECT_EQ(entries(recordings_of(dir)), 0u);
  program.let_go_of_the_display();
  ::kill(pid, SIGTERM);
  EXPECT_TRUE(program.ended_within(kEndsWithin)) << "the program did not quit";
}

// Polls `done` finely: the wait for the first picture lasts a fraction of a second.
bool soon(const std::function<bool()>& done, std::chrono::seconds limit = 120s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Whether a recording's log in `recordings` says the display's ffmpeg was started.
bool display_capture_started(const fs::path& recordings) {
  return testing::a_recording_log_says(recordings, "[DisplayRecorder] Spawning ffmpeg");
}

// The display's server killed while the recorders start, the screen recorded by x11grab: the
// start is over at once, for the display's loss (it does not wait out the ten seconds a capture
// has for its first picture), and the program ends with exit code 0.
void the_display_killed_as_the_recorders_start(bool managed) {
  const fs::path base = fs::path(VL_TEST_TMP) / "recording-on-screen" / (managed ? "killed-managed" : "killed-bare");
  constexpr int kTries = 5;
  for (int tries = 1;; ++tries) {
    fs::remove_all(base);
    fs::create_directories(base / "wm");
    std::optional<vl_platform::XvfbServer> bare;
    std::optional<testing::ManagedDisplay> wm;
    std::string display;
    pid_t server = -1;
    if (managed) {
      wm.emplace(base / "wm", "1440x900x24");
      if (!wm->installed()) GTEST_SKIP() << "no Xvfb or openbox";
      ASSERT_TRUE(wm->name()) << "openbox never managed the display";
      display = *wm->name();
      server = wm->server_pid();
    } else {
      bare.emplace("1440x900x24");
      if (!bare->ok()) GTEST_SKIP() << "no Xvfb";
      display = bare->name();
      server = bare->pid();
    }
    const fs::path dir = base / "run";
    fs::create_directories(dir / "home");
    std::optional<Program> program;
    program.emplace(display, dir, std::vector<std::string>{"VL_TEST_MIC=Synthetic Microphone"}, false);
    ASSERT_TRUE(program->ok());
    ASSERT_NO_FATAL_FAILURE(program->click_display());
    // The recording's log names the display's ffmpeg once it is started: its first picture is
    // awaited from then on.
    ASSERT_TRUE(soon([&] { return display_capture_started(recordings_of(dir)); })) << "the display's capture never started";
    program->let_go_of_the_display();
    const auto killed = std::chrono::steady_clock::now();
    ::kill(-server, SIGKILL);
    ::kill(server, SIGKILL);
    const auto code = program->ended_within(kEndsWithin);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    ASSERT_TRUE(code) << "the program still runs " << kEndsWithin.count() << " s after the display went";
    const std::string log = program->child().take_stderr();
    if (log.find("[Recorder] Session 0 started") != std::string::npos) {
      // The first picture came before the kill: the moment is gone.
      ASSERT_LT(tries, kTries) << "the first picture came before the kill " << kTries << " times";
      std::cout << "the first picture came before the kill: once more\n";
      continue;
    }
    std::cout << "ended " << took.count() << " ms after the display was killed\n";
    EXPECT_EQ(*code, 0u) << log;
    EXPECT_EQ(log.find("gave no picture within"), std::string::npos) << "the start waited out its ten seconds:\n" << log;
    EXPECT_TRUE(log.find("the display went away before its first picture") != std::string::npos ||
                log.find("display capture ended before its first picture") != std::string::npos)
        << log;
    return;
  }
}

TEST(RecordingOnScreen, TheDisplayKilledAsTheRecordersStartEndsTheStartAtOnce) {
  the_display_killed_as_the_recorders_start(false);
}

TEST(RecordingOnScreen, TheDisplayKilledAsTheRecordersStartEndsTheStartAtOnceUnderAWindowManager) {
  the_display_killed_as_the_recorders_start(true);
}

}  // namespace
}  // namespace vorelle
