// The recording road end to end: the real program under a virtual display with a home and XDG
// folders of its own, driven by injected input (xdotool) from the start bar through the
// countdown and the controls bar into the editor. The screenshots go beside the test's folder.
#include "app/base/path_names.h"
#include "app/base/prefs.h"
#include "app/screens/recorder/window_select.h"
#include "support/log_times.h"
#include "support/window_manager.h"
#include "support/xvfb.h"
#include "ui/png.h"

#include "vl_capture/win.h"
#include "vl_core/testing/proc_files.h"
#include "vl_platform/child_process.h"
#include "vl_platform/desktop.h"
#include "vl_platform/quit_signals.h"
#include "vl_recording/folder/recording_files.h"
#include "vl_recording/metadata/metadata_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vorelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::logged_at;
using testing::seconds_of_day;

// The virtual display is 1400 x 900: the start window (1200 x 720) sits at (100, 84), the
// recording bar (520 x 110) at (440, 694).
constexpr ui::Vec2 kBarWindow{440, 694};

std::string run(std::vector<std::string> args, const std::string& program = "xdotool") {
  auto done = vl_platform::run_to_completion(vl_platform::Command{program, std::move(args), vl_platform::Stream::Null,
                                                                  vl_platform::Stream::Pipe});
  return done ? done->stdout_bytes : std::string();
}

void click_at(float x, float y) {
  run({"mousemove", std::to_string(int(x)), std::to_string(int(y))});
  std::this_thread::sleep_for(150ms);  // the program sees the pointer arrive before the press
  run({"click", "1"});
}

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit = 90s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first folder in `dir` whose name starts with `prefix`; none yet.
std::optional<fs::path> entry_starting(const fs::path& dir, const std::string& prefix) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().starts_with(prefix)) return e.path();
  return std::nullopt;
}

struct RecordingRoad : ::testing::Test {
  void SetUp() override {
    display = testing::virtual_display();
    if (!display) GTEST_SKIP() << "no Xvfb";
    dir = fs::path(VL_TEST_TMP) / "recording-road" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    desktop = vl_platform::open_x11_desktop(*display);
    ASSERT_TRUE(desktop);
  }

  void TearDown() override { end_group_leader(); }
  // The program of a group of its own has no parent-death signal: it goes with the test all the same.
  void end_group_leader() {
    if (group_leader && ::kill(-*group_leader, SIGKILL) == 0) (void)::waitpid(*group_leader, nullptr, 0);
    group_leader.reset();
  }

  // `own_group`: as a terminal's shell starts it, in a process group of its own, the group that
  // a terminal's Ctrl+C or its closing signals as a whole; its error stream goes to program.log.
  void start(bool microphone, bool own_group = false) {
    std::vector<std::string> env{"HOME=" + (dir / "home").string(),
                                 "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                 "XDG_DATA_HOME=" + (dir / "data").string(),
                                 "XDG_CACHE_HOME=" + (dir / "cache").string(),
                                 "DISPLAY=" + *display,
                                 "VL_NO_TRAY=1",
                                 "VL_AUDIO=synthetic",
                                 "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json"};
    if (microphone) env.push_back("VL_TEST_MIC=Synthetic Microphone");
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    env.push_back(VORELLE_BIN);
    if (own_group) {
      group_leader = spawn_in_own_group(env);
      ASSERT_TRUE(group_leader);
    } else {
      vl_platform::Command cmd{"env", env};
      auto started = vl_platform::ChildProcess::spawn(cmd);
      ASSERT_TRUE(started);
      child.emplace(std::move(*started));
    }
    // The start bar is up once its row is painted at the bottom of the window.
    ASSERT_TRUE(wait_for([&] { return bar_left().has_value(); })) << "the start bar never showed";
  }

  // `env` with these arguments, its pid also the id of its group.
  std::optional<pid_t> spawn_in_own_group(const std::vector<std::string>& args) const {
    std::vector<char*> argv{const_cast<char*>("env")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string log = (dir / "program.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, "env", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? std::optional(pid) : std::nullopt;
  }
  pid_t program_pid() const { return group_leader ? *group_leader : child->pid(); }
  // The program's exit code once it has ended (128 + the signal that ended it).
  std::optional<int> program_exit() {
    if (!group_leader) {
      auto polled = child->try_wait();
      return polled && *polled ? std::optional(int(**polled)) : std::nullopt;
    }
    int status = 0;
    if (::waitpid(*group_leader, &status, WNOHANG) != *group_leader) return std::nullopt;
    group_leader.reset();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // A program that still runs goes, and the folders are made empty for the next one.
  void start_over_empty() {
    child.reset();
    end_group_leader();
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
  }

  std::optional<vl::RgbaImage> screen() const { return vl_capture::win::capture_screen_area(*desktop, 0, 0, 1400, 900); }
  void screenshot(const std::string& name) const {
    if (auto s = screen()) (void)ui::write_png(dir / (name + ".png"), *s);
  }
  // The start bar's left edge on the bar's middle row (the window around it is cut away).
  std::optional<float> bar_left() const {
    auto s = screen();
    if (!s) return std::nullopt;
    const std::uint32_t y = 84 + 720 - 41;
    for (std::uint32_t x = 100; x < 700; ++x) {
      const std::uint8_t* p = &s->pixels[(std::size_t(y) * s->width + x) * 4];
      if (p[0] + p[1] + p[2] > 30) return float(x);
    }
    return std::nullopt;
  }
  // The start bar's right edge on the same row.
  std::optional<float> bar_right() const {
    auto s = screen();
    if (!s) return std::nullopt;
    const std::uint32_t y = 84 + 720 - 41;
    for (std::uint32_t x = 1300; x > 700; --x) {
      const std::uint8_t* p = &s->pixels[(std::size_t(y) * s->width + x) * 4];
      if (p[0] + p[1] + p[2] > 30) return float(x);
    }
    return std::nullopt;
  }
  // The source tile `i` (0 Display, 1 Window, 2 Area), on the bar as it is painted now: a loaded
  // machine may show a frame between the bar's last one and this click without it.
  void click_tile(int i) {
    std::optional<float> left;
    ASSERT_TRUE(wait_for([&] { return (left = bar_left()).has_value(); })) << "the start bar is not shown";
    click_at(*left + 14 + 30 + 10 + 1 + 10 + 33 + 76.0f * i, 84 + 720 - 41);
  }
  fs::path recordings() const { return dir / "data" / "vorelle" / "Vorelle" / "data" / "Recordings"; }
  fs::path projects() const { return dir / "home" / "Vorelle Projects"; }
  // The project package a finished recording made, its name starting with `prefix`, once its
  // project file is written; nothing when none comes.
  std::optional<fs::path> made_project(const std::string& prefix) const {
    std::optional<fs::path> package;
    const bool made = wait_for([&] {
      package = entry_starting(projects(), prefix);
      return package && fs::exists(*package / "project.json");
    });
    return made ? package : std::nullopt;
  }
  bool recording_started() const {
    auto f = entry_starting(recordings(), "");
    return f && fs::exists(*f / "metadata.json");
  }
  // The recorder's first session runs (its log says so): the controls take markers from now.
  bool first_session_runs() const {
    auto f = entry_starting(recordings(), "");
    if (!f) return false;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(*f, ec))
      if (e.path().extension() == ".log" && read_text(e.path()).find("Session 0 started") != std::string::npos)
        return true;
    return false;
  }
  // The main window's width as the window system has it (520 while the bar shows); none while
  // it is off the screen.
  std::optional<int> main_width() const {
    const std::string g = main_geometry();
    const auto at = g.find("Geometry: ");
    return at == std::string::npos ? std::nullopt : std::optional(std::stoi(g.substr(at + 10)));
  }
  // The main window's top-left corner on the screen; none while it is off the screen.
  std::optional<ui::Vec2> main_place() const {
    const std::string g = main_geometry();
    const auto at = g.find("Position: ");
    if (at == std::string::npos) return std::nullopt;
    const auto comma = g.find(',', at);
    return ui::Vec2{std::stof(g.substr(at + 10)), std::stof(g.substr(comma + 1))};
  }
  // xdotool's geometry of the shown window named `name` (the main window by default).
  std::string main_geometry(const std::string& name = "^Vorelle$") const {
    for (const std::string& id : lines(run({"search", "--onlyvisible", "--name", name})))
      return run({"getwindowgeometry", id});
    return {};
  }
  // The window picker's entry of the window of program `app`.
  std::optional<recorder::WindowEntry> listed(const std::string& app) const {
    for (const auto& e : recorder::window_select::WindowSelect::make(*desktop, {{0, 0}, {1400, 900}}).windows)
      if (e.app == app) return e;
    return std::nullopt;
  }
  // The window picker's bounds of the window of program `app`, as it lists them.
  std::optional<ui::Rect> listed_bounds(const std::string& app) const {
    const auto e = listed(app);
    if (!e) return std::nullopt;
    return ui::Rect{{float(e->bounds.x), float(e->bounds.y)},
                    {float(e->bounds.x + e->bounds.width), float(e->bounds.y + e->bounds.height)}};
  }
  // The X server's pixel bounds of the window the picker lists for program `app`.
  std::optional<vl_platform::PixelRect> pixel_bounds(const std::string& app) const {
    for (const auto& e : recorder::window_select::WindowSelect::make(*desktop, {{0, 0}, {1400, 900}}).windows)
      if (e.app == app)
        for (const auto& w : desktop->windows())
          if (w.handle == e.id) return w.bounds;
    return std::nullopt;
  }
  // Whether the shapes panel shows over the highlighted `window`, on the screen: the
  // "Record window" button has the accent's blue where the panel puts it (the screen beneath is
  // grey or black).
  bool shapes_shown_over(ui::Rect window) const {
    auto s = screen();
    if (!s) return false;
    const ui::Rect panel = recorder::window_select::panel_rect(window, {{0, 0}, {1400, 900}});
    const std::uint8_t* button =
        &s->pixels[(std::size_t(panel.center().y) * s->width + std::size_t(panel.min.x + 336 + 4)) * 4];
    return button[2] > button[0] + 60 && button[2] > button[1] + 60;
  }
  // The colour sum of the screen's pixel at `p`.
  int brightness(ui::Vec2 p) const {
    auto s = screen();
    if (!s) return -1;
    const std::uint8_t* px = &s->pixels[(std::size_t(p.y) * s->width + std::size_t(p.x)) * 4];
    return px[0] + px[1] + px[2];
  }
  // Opens the window picker from the start bar; false when it does not show.
  bool open_window_picker() {
    click_tile(1);
    return wait_for([&] { return !lines(run({"search", "--onlyvisible", "--name", "^Select window$"})).empty(); });
  }
  // Three Window picks in a row each show the desktop beneath, dimmed: the point `lit`, inside a
  // window, keeps much of its brightness while the pointer rests at `away`, over no window.
  void expect_each_pick_shows_the_desktop(ui::Vec2 lit, ui::Vec2 away) {
    run({"mousemove", std::to_string(int(away.x)), std::to_string(int(away.y))});
    const int before = brightness(lit);
    ASSERT_GT(before, 300) << "the window is not lit where the test looks";
    for (int pick = 1; pick <= 3; ++pick) {
      SCOPED_TRACE("pick " + std::to_string(pick));
      ASSERT_TRUE(wait_for([&] { return bar_left().has_value(); })) << "the start bar is not back";
      ASSERT_TRUE(open_window_picker());
      run({"mousemove", std::to_string(int(away.x)), std::to_string(int(away.y))});
      EXPECT_TRUE(wait_for([&] { return brightness(lit) > before / 2; }, 20s))
          << "the picker shows " << brightness(lit) << " where the desktop shows " << before;
      screenshot("window-pick-" + std::to_string(pick));
      run({"key", "Escape"});
      ASSERT_TRUE(wait_for([&] { return lines(run({"search", "--onlyvisible", "--name", "^Select window$"})).empty(); }));
    }
  }
  // Why the picker does not list the window of `program`: whether it still runs, what it wrote,
  // and what the picker and a window manager list instead.
  std::string not_listed(vl_platform::ChildProcess& program) const {
    auto ended = program.try_wait();
    std::string why = ended && *ended ? "it ended, " + vl_platform::exit_status_text(**ended) : "it runs";
    if (!(ended && *ended)) program.kill();  // its error stream ends with it
    why += "; it wrote: \"" + program.take_stderr() + "\"; the picker lists:";
    for (const auto& e : recorder::window_select::WindowSelect::make(*desktop, {{0, 0}, {1400, 900}}).windows)
      why += " " + e.app + " \"" + e.title + "\"";
    return why + "; " + run({"-root", "_NET_CLIENT_LIST"}, "xprop");
  }
  // The window's width and height as the X server has them (xdotool's geometry: no border, no frame).
  static std::pair<int, int> client_size(std::uint32_t window) {
    const std::string g = run({"getwindowgeometry", std::to_string(window)});
    std::pair<int, int> size{0, 0};
    if (const auto at = g.find("Geometry: "); at != std::string::npos)
      std::sscanf(g.c_str() + at + 10, "%dx%d", &size.first, &size.second);
    return size;
  }
  // The sizes a window allows, as its WM_NORMAL_HINTS say: a base and steps (1 without them).
  struct SizeSteps {
    int base_width = 0, base_height = 0, width_step = 1, height_step = 1;
  };
  static SizeSteps size_steps(std::uint32_t window) {
    const std::string hints = run({"-id", std::to_string(window), "WM_NORMAL_HINTS"}, "xprop");
    SizeSteps steps;
    const auto pair_after = [&](const std::string& what, int& a, int& b) {
      const auto at = hints.find(what);
      if (at != std::string::npos) std::sscanf(hints.c_str() + at + what.size(), "%d by %d", &a, &b);
    };
    pair_after("resize increment: ", steps.width_step, steps.height_step);
    pair_after("base size: ", steps.base_width, steps.base_height);
    return steps;
  }
  // A shape sizes the window's own area, what a recording of it holds, not the window manager's
  // frame nor the window's X border; Original gives that area back exactly. A terminal takes the
  // nearest size below that its character cells allow, with or without a window manager.
  void expect_each_shape_sizes_the_windows_own_area() {
    struct Shaped {
      const char* program;
      std::vector<std::string> args;
      std::size_t aspect;                          // into the picker's shapes
      std::optional<std::pair<int, int>> listed;   // the size the picker lists before the shape
      std::optional<std::pair<int, int>> shaped;   // the size the shape gives, where it is exact
    };
    const Shaped programs[] = {{"xeyes", {"-geometry", "300x200+600+250"}, 3, {{300, 200}}, {{200, 200}}},
                               {"xeyes", {"-geometry", "300x200+600+250"}, 1, {{300, 200}}, {}},
                               {"xterm", {"-geometry", "80x20+300+200"}, 1, {}, {}}};
    for (const Shaped& p : programs) {
      SCOPED_TRACE(std::string(p.program) + " to " + std::string(recorder::window_select::ASPECTS[p.aspect].label));
      auto program = vl_platform::ChildProcess::spawn({p.program, p.args, vl_platform::Stream::Null,
                                                       vl_platform::Stream::Null, vl_platform::Stream::Pipe});
      ASSERT_TRUE(program);
      std::optional<ui::Rect> before;
      ASSERT_TRUE(wait_for([&] { return (before = listed_bounds(p.program)).has_value(); }))
          << p.program << "'s window is not listed: " << not_listed(*program);
      const recorder::WindowEntry entry = *listed(p.program);
      if (p.listed) {
        EXPECT_EQ(std::pair(int(std::lround(entry.bounds.width)), int(std::lround(entry.bounds.height))), *p.listed);
        const std::string size = std::to_string(p.listed->first) + " \u00D7 " + std::to_string(p.listed->second);
        EXPECT_TRUE(recorder::window_select::label_text(entry).ends_with(size))
            << "the label is " << recorder::window_select::label_text(entry);
      }
      if (!child) start(false);
      ASSERT_TRUE(wait_for([&] { return bar_left().has_value(); }));
      ASSERT_TRUE(open_window_picker());
      std::this_thread::sleep_for(500ms);
      const auto click_shape = [&](ui::Rect window, std::size_t i) {
        const ui::Rect panel = recorder::window_select::panel_rect(window, {{0, 0}, {1400, 900}});
        click_at(panel.min.x + 8 + 64 * float(i) + 30, panel.min.y + 24);
      };
      run({"mousemove", std::to_string(int(before->min.x + 20)), std::to_string(int(before->min.y + 20))});
      ASSERT_TRUE(wait_for([&] { return shapes_shown_over(*before); })) << "no shapes over the window";
      screenshot(std::string("picked-") + p.program + "-" + std::to_string(p.aspect));
      const std::pair<int, int> first = client_size(entry.id);
      click_shape(*before, p.aspect);
      const double ratio = *recorder::window_select::ASPECTS[p.aspect].ratio;
      const SizeSteps steps = size_steps(entry.id);
      // Within a step of the shape (a pixel without steps), and on the window's steps: no
      // partial character cell.
      const auto on_steps = [&](std::pair<int, int> size) {
        const auto [width, height] = size;
        return (width - steps.base_width) % steps.width_step == 0 && (height - steps.base_height) % steps.height_step == 0 &&
               std::abs(width - ratio * height) <= steps.width_step;
      };
      std::pair<int, int> shaped;
      EXPECT_TRUE(wait_for([&] {
        shaped = client_size(entry.id);
        return shaped != first && on_steps(shaped);
      }, 10s)) << "the window is " << shaped.first << " x " << shaped.second << ", its steps " << steps.width_step
               << " x " << steps.height_step << " from " << steps.base_width << " x " << steps.base_height;
      if (p.shaped) {
        EXPECT_EQ(shaped, *p.shaped);
      }
      const std::optional<vl_platform::PixelRect> shaped_bounds = pixel_bounds(p.program);
      ASSERT_TRUE(shaped_bounds);
      EXPECT_EQ(std::pair(shaped_bounds->width, shaped_bounds->height), shaped) << "the listing is not the window's own area";
      screenshot(std::string("shaped-") + p.program + "-" + std::to_string(p.aspect));
      // The shapes follow the window once the picker has its new size.
      const ui::Rect shaped_at{{float(shaped_bounds->x), float(shaped_bounds->y)},
                               {float(shaped_bounds->x + shaped_bounds->width), float(shaped_bounds->y + shaped_bounds->height)}};
      ASSERT_TRUE(wait_for([&] { return shapes_shown_over(shaped_at); })) << "no shapes over the shaped window";
      click_shape(shaped_at, 0);  // Original
      EXPECT_TRUE(wait_for([&] { return client_size(entry.id) == first; }, 10s)) << "Original did not give the first size back";
      run({"key", "Escape"});
      ASSERT_TRUE(wait_for([&] { return lines(run({"search", "--onlyvisible", "--name", "^Select window$"})).empty(); }));
      program->kill();
      ASSERT_TRUE(wait_for([&] { return !listed_bounds(p.program).has_value(); }));
    }
  }
  static std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) out.push_back(l);
    return out;
  }
  // The controls bar's buttons, in the 520 x 110 window at the bottom centre.
  static ui::Vec2 bar_button(float x) { return {kBarWindow.x + x, kBarWindow.y + 78}; }

  std::optional<std::string> display;
  fs::path dir;
  std::unique_ptr<vl_platform::Desktop> desktop;
  std::optional<vl_platform::ChildProcess> child;
  std::optional<pid_t> group_leader;  // the program started in a group of its own, until reaped
  std::vector<std::string> extra_env;  // more of the program's variables ("NAME=value")
};

// With a microphone the bar is 269 wide: x0 = 133.5, the buttons after the meter at 251.5.
constexpr float kMicX0 = 260 - 134.5f + 8, kMicB = kMicX0 + 96 + 22;
// Without one it is 247 wide.
constexpr float kX0 = 260 - 123.5f + 8, kB = kX0 + 96;

std::map<std::string, std::string> probe_video(const fs::path& file) {
  const std::string out = run({"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                               "-of", "default=noprint_wrappers=1", file.string()},
                              "ffprobe");
  std::map<std::string, std::string> m;
  for (const std::string& l : RecordingRoad::lines(out))
    if (auto eq = l.find('='); eq != std::string::npos) m[l.substr(0, eq)] = l.substr(eq + 1);
  return m;
}

// The first picture of a video as RGB rows, read by ffmpeg; empty when it cannot be read.
std::string first_picture_rgb(const fs::path& file) {
  return run({"-v", "error", "-i", file.string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
             "ffmpeg");
}

// Pixels of the bar window's place that are lit: the countdown's red square, its texts.
int lit_pixels_in_bar_window(const std::string& rgb, int width) {
  int lit = 0;
  for (int y = int(kBarWindow.y); y < int(kBarWindow.y) + 110; ++y)
    for (int x = int(kBarWindow.x); x < int(kBarWindow.x) + 520; ++x) {
      const std::size_t at = (std::size_t(y) * width + x) * 3;
      if (at + 2 < rgb.size() && int(std::uint8_t(rgb[at])) + std::uint8_t(rgb[at + 1]) + std::uint8_t(rgb[at + 2]) > 150)
        ++lit;
    }
  return lit;
}

// A process as /proc shows it: its id with its start time, so that an id used again by a
// later process is not taken for it.
struct ProcessSeen {
  pid_t pid = 0;
  std::string name;
  std::string started;
};

// The stat line of process `pid`; nothing once it is gone.
std::optional<vl::testing::ProcStat> stat_of(pid_t pid) {
  return vl::testing::read_proc_stat(fs::path("/proc") / std::to_string(pid));
}

// Every process under `root` (its children, theirs, and so on), as listed now.
std::vector<ProcessSeen> descendants(pid_t root) {
  std::map<pid_t, vl::testing::ProcStat> all;
  for (const pid_t pid : vl::testing::proc_ids("/proc"))
    if (auto line = stat_of(pid)) all.emplace(pid, std::move(*line));
  std::vector<ProcessSeen> out;
  std::vector<pid_t> parents{root};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    for (const auto& [pid, line] : all)
      if (line.parent() == parent) {
        out.push_back({pid, line.name(), std::string(line.field(22))});
        parents.push_back(pid);
      }
  }
  return out;
}

// Those of `seen` that still run (a zombie has ended), as a failure names them.
std::string still_running(const std::vector<ProcessSeen>& seen) {
  std::string out;
  for (const ProcessSeen& p : seen)
    if (auto line = stat_of(p.pid); line && line->field(22) == p.started && line->state() != 'Z' && line->state() != 'X')
      out += " " + p.name + " (" + std::to_string(p.pid) + ", " + vl::testing::describe_process(p.pid) + ")";
  return out;
}

TEST_F(RecordingRoad, DisplayToEditor) {
  start(true);
  screenshot("start");
  click_tile(0);
  // The countdown bar: the window is the 520 x 110 strip at once.
  ASSERT_TRUE(wait_for([&] { return main_width() == 520; }));
  std::this_thread::sleep_for(1s);
  screenshot("countdown");
  EXPECT_FALSE(recording_started());  // 5 s to go
  ASSERT_TRUE(wait_for([&] { return recording_started(); })) << "the recorder never started";
  ASSERT_TRUE(wait_for([&] { return first_session_runs(); })) << "the first session never started";
  std::this_thread::sleep_for(1500ms);
  click_at(bar_button(kMicB + 61).x, bar_button(0).y);  // a marker
  std::this_thread::sleep_for(1500ms);
  screenshot("controls");
  click_at(bar_button(kMicX0 + 14).x, bar_button(0).y);  // finish
  const std::optional<fs::path> package = made_project("Display ");
  ASSERT_TRUE(package) << "no project was made";
  EXPECT_EQ(package->extension(), ".vorelle");
  // The package name is the folder's name made safe for a file name, which drops full stops.
  EXPECT_EQ(package->filename().string().size(), std::string("Display 2026-01-02 101112.vorelle").size())
      << package->filename();
  // The editor opens it: the window is the editor's size, and its preview picture is written.
  ASSERT_TRUE(wait_for([&] { return fs::exists(*package / "QuickLook" / "Preview.png"); }));
  ASSERT_TRUE(wait_for([&] {
    auto s = screen();
    if (!s) return false;
    // The editor's window (1360 x 820 at (20, 30)) is painted where the start bar's never was.
    const std::uint8_t* p = &s->pixels[(std::size_t(300) * s->width + 1200) * 4];
    return p[0] + p[1] + p[2] > 30;
  }));
  std::this_thread::sleep_for(2s);
  screenshot("editor");

  const fs::path recording = *package / "recording";
  const std::string metadata = read_text(recording / "metadata.json");
  EXPECT_NE(metadata.find("complete"), std::string::npos);
  EXPECT_NE(metadata.find("microphone"), std::string::npos);
  const auto video = probe_video(recording / "channel-1-display-0.m3u8");
  EXPECT_EQ(video.count("width") ? video.at("width") : "", "1400");
  EXPECT_EQ(video.count("height") ? video.at("height") : "", "900");
  // The countdown is off the screen before the first picture is taken.
  const std::string first = first_picture_rgb(recording / "channel-1-display-0.m3u8");
  ASSERT_EQ(first.size(), std::size_t(1400) * 900 * 3);
  EXPECT_EQ(lit_pixels_in_bar_window(first, 1400), 0) << "the first picture shows the countdown";
  const std::string project = read_text(*package / "project.json");
  EXPECT_NE(project.find("Chapter 2"), std::string::npos) << "the marker made no chapter";
  EXPECT_FALSE(entry_starting(recordings(), "Display ").has_value());  // moved into the package
}

// A Display recording whose first session has run for a moment, then `signal` to the program
// (to its whole group with `to_group`, the program started in a group of its own): the
// processes it had started by then.
std::vector<ProcessSeen> record_display_then(RecordingRoad& road, int signal, bool to_group = false) {
  road.start(true, to_group);
  road.click_tile(0);
  if (!wait_for([&] { return road.first_session_runs(); })) {
    ADD_FAILURE() << "the first session never started";
    return {};
  }
  std::this_thread::sleep_for(2s);  // a few segments recorded
  const std::vector<ProcessSeen> children = descendants(road.program_pid());
  EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](const ProcessSeen& p) { return p.name == "ffmpeg"; }))
      << "no ffmpeg records the display";
  EXPECT_EQ(::kill(to_group ? -road.program_pid() : road.program_pid(), signal), 0);
  return children;
}

// The length of a media file as ffprobe reads it, in seconds; -1 when it cannot be read.
double media_seconds(const fs::path& file) {
  const std::string out = run({"-v", "error", "-show_entries", "format=duration", "-of",
                               "default=noprint_wrappers=1:nokey=1", file.string()},
                              "ffprobe");
  try {
    return std::stod(out);
  } catch (const std::exception&) {
    return -1;
  }
}

TEST_F(RecordingRoad, AKilledProgramLeavesNoChildRunning) {
  const std::vector<ProcessSeen> children = record_display_then(*this, SIGKILL);
  ASSERT_FALSE(children.empty());
  (void)child->wait();
  std::string left;
  EXPECT_TRUE(wait_for([&] { return (left = still_running(children)).empty(); }, 10s)) << "still running:" << left;
}

// A signal to quit on during a Display recording with a microphone, sent to the program or, as
// a terminal's Ctrl+C is, to its whole process group: the program finishes the recording as the
// stop button does and exits 0, its children gone. The project is made and first on the recent
// cards, and its video and microphone are as long as the session: the recorders, in groups of
// their own, ran until the program stopped them.
TEST_F(RecordingRoad, AQuitSignalKeepsTheRecordingAsTheFirstRecentProject) {
  const struct {
    int signal;
    bool to_group;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, true}};
  // Each case to its end, the others' failures shown too.
  for (const auto& c : cases) [&] {
    SCOPED_TRACE(vl_platform::quit_signal_name(c.signal) + (c.to_group ? " to the group" : ""));
    start_over_empty();
    const std::vector<ProcessSeen> children = record_display_then(*this, c.signal, c.to_group);
    ASSERT_FALSE(children.empty());
    std::optional<int> code;
    EXPECT_TRUE(wait_for([&] { return (code = program_exit()).has_value(); }, 60s)) << "the program still runs";
    EXPECT_EQ(code, 0);
    std::string left;
    EXPECT_TRUE(wait_for([&] { return (left = still_running(children)).empty(); }, 10s)) << "still running:" << left;

    const std::optional<fs::path> package = entry_starting(projects(), "Display ");
    ASSERT_TRUE(package && fs::exists(*package / "project.json")) << "no project was made";
    const base::Prefs prefs = base::prefs::load_from(dir / "config" / "vorelle" / "prefs.json");
    ASSERT_FALSE(prefs.recent.empty()) << "no recent project";
    EXPECT_TRUE(base::same_path(prefs.recent.front(), *package)) << prefs.recent.front();

    const fs::path recording = *package / "recording";
    auto document = vl_recording::import::read_metadata_json(recording);
    ASSERT_TRUE(document);
    auto metadata = vl_recording::metadata::read_metadata(*document);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->state, "complete");
    ASSERT_EQ(metadata->sessions.size(), 1u) << read_text(recording / "metadata.json");
    const double session_s = metadata->sessions[0].duration_ms / 1000;
    EXPECT_GT(session_s, 2.0);
    auto files = vl_recording::import::recording_files(*document);
    ASSERT_TRUE(files && files->microphone);
    EXPECT_NEAR(media_seconds(recording / files->screen), session_s, 0.3) << "the video";
    EXPECT_NEAR(media_seconds(recording / *files->microphone), session_s, 0.3) << "the microphone";
  }();
}

// A Display recording with the test camera (VL_WIN_CAPTURE=lavfi lists it), chosen in the
// camera chip's menu as a person does, then a quit signal: during the recording, or once the
// camera's capture was killed (named within the second, the recording stopped, its project
// opened). The program ends cleanly, exit 0, with the recording kept.
TEST_F(RecordingRoad, AQuitDuringACameraRecordingOrAfterItsCaptureDiedExitsCleanly) {
  extra_env.push_back("VL_WIN_CAPTURE=lavfi");
  for (const bool capture_dies : {false, true}) [&] {
    SCOPED_TRACE(capture_dies ? "after the capture died" : "during the recording");
    start_over_empty();
    start(true, true);
    // The camera chip comes after the four source tiles; its menu opens above it, the test
    // camera on its second row.
    const std::optional<float> left = bar_left();
    ASSERT_TRUE(left);
    const ui::Vec2 chip{*left + 441, 84 + 720 - 41};
    click_at(chip.x, chip.y);
    ASSERT_TRUE(wait_for([&] { return brightness({chip.x, chip.y - 61}) > 30; }, 20s)) << "no camera menu";
    click_at(chip.x + 91, chip.y - 61);
    ASSERT_TRUE(wait_for([&] {
      const std::optional<float> wider = bar_left();  // the chip names the camera: the bar grows
      return wider && *wider < *left - 20;
    }, 20s)) << "the camera was not chosen";
    click_tile(0);
    ASSERT_TRUE(wait_for([&] { return first_session_runs(); })) << "the first session never started";
    std::this_thread::sleep_for(2s);  // a few segments recorded
    if (capture_dies) {
      std::optional<pid_t> capture;
      for (const ProcessSeen& p : descendants(program_pid()))
        if (const auto args = vl::testing::read_proc_file("/proc/" + std::to_string(p.pid) + "/cmdline");
            p.name == "ffmpeg" && args && args->find("yuv4mpegpipe") != std::string::npos)
          capture = p.pid;
      ASSERT_TRUE(capture) << "no camera capture runs";
      const double killed_at = seconds_of_day();
      ::kill(*capture, SIGKILL);
      std::optional<double> named_at;
      ASSERT_TRUE(wait_for([&] {
        return (named_at = logged_at(read_text(dir / "program.log"), "The camera recorder failed")).has_value();
      }, 30s)) << "the capture's death was not told";
      EXPECT_LT(*named_at - killed_at, 1.0);
      const std::optional<fs::path> package = made_project("Display ");
      ASSERT_TRUE(package) << "the recording was not kept";
      // The editor opens it: its preview picture is written, and its window (1360 x 820 at
      // (20, 30)) is painted where the start bar's never was.
      ASSERT_TRUE(wait_for([&] { return fs::exists(*package / "QuickLook" / "Preview.png") && brightness({1200, 300}) > 30; }))
          << "the editor did not open";
    }
    EXPECT_EQ(::kill(program_pid(), SIGTERM), 0);
    std::optional<int> code;
    ASSERT_TRUE(wait_for([&] { return (code = program_exit()).has_value(); }, 60s)) << "the program still runs";
    EXPECT_EQ(code, 0) << read_text(dir / "program.log");
    EXPECT_TRUE(made_project("Display ")) << "the recording was not kept";
  }();
}

// The road on an X server of the test's own, which the test ends while the program runs (a
// logout, a closed remote or nested session). The display is recorded from the test pattern,
// which needs no X server.
struct LostDisplayRoad : RecordingRoad {
  void SetUp() override {
    dir = fs::path(VL_TEST_TMP) / "recording-road" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    server.emplace("1400x900x24");
    if (!server->ok()) GTEST_SKIP() << "no Xvfb";
    display = server->name();
    desktop = vl_platform::open_x11_desktop(*display);
    ASSERT_TRUE(desktop);
    extra_env.push_back("VL_WIN_CAPTURE=lavfi");
  }
  void TearDown() override {
    child.reset();
    end_group_leader();
    desktop.reset();
    server.reset();
  }
  std::optional<vl_platform::XvfbServer> server;
};

// The sessions that the recording's metadata lists, wherever below `dir` the recording is.
std::size_t sessions_kept(const fs::path& dir) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (e.path().filename() != "metadata.json") continue;
    auto document = vl_recording::import::read_metadata_json(e.path().parent_path());
    if (!document) continue;
    auto metadata = vl_recording::metadata::read_metadata(*document);
    if (metadata) return metadata->sessions.size();
  }
  return 0;
}

TEST_F(LostDisplayRoad, TheDisplayGoingAwayDuringARecordingQuitsKeepingTheSession) {
  start(true);
  click_tile(0);
  ASSERT_TRUE(wait_for([&] { return first_session_runs(); })) << "the first session never started";
  std::this_thread::sleep_for(2s);  // a few segments recorded
  desktop.reset();  // the test's own connection goes before the display does
  ::kill(-server->pid(), SIGKILL);  // with its helpers, which would hold its end of our connection
  std::optional<int> code;
  ASSERT_TRUE(wait_for([&] { return (code = program_exit()).has_value(); }, 60s)) << "the program still runs";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(sessions_kept(dir), 1u) << "the recording lost its session";
}

TEST_F(RecordingRoad, AnAreaDraggedOnTheOverlayRecords400x300) {
  start(false);
  click_tile(2);
  ASSERT_TRUE(wait_for([&] { return !lines(run({"search", "--onlyvisible", "--name", "^Select area$"})).empty(); }));
  std::this_thread::sleep_for(500ms);
  run({"mousemove", "300", "200"});
  std::this_thread::sleep_for(150ms);
  run({"mousedown", "1"});
  for (int i = 1; i <= 4; ++i) {
    run({"mousemove", std::to_string(300 + 100 * i), std::to_string(200 + 75 * i)});
    std::this_thread::sleep_for(100ms);
  }
  screenshot("area-overlay");
  run({"mouseup", "1"});
  ASSERT_TRUE(wait_for([&] { return recording_started(); }));
  std::this_thread::sleep_for(1500ms);
  click_at(bar_button(kX0 + 14).x, bar_button(0).y);
  const std::optional<fs::path> package = made_project("Area ");
  ASSERT_TRUE(package);
  const auto video = probe_video(*package / "recording" / "channel-1-display-0.m3u8");
  EXPECT_EQ(video.count("width") ? video.at("width") : "", "400");
  EXPECT_EQ(video.count("height") ? video.at("height") : "", "300");
}

// How many pixels of the picture's first row and of its first column are near `colour`.
std::pair<int, int> first_row_and_column_near(const std::string& rgb, int width, int height,
                                              const std::array<int, 3>& colour) {
  const auto near = [&](int x, int y) {
    const std::size_t at = (std::size_t(y) * width + x) * 3;
    int distance = 0;
    for (int i = 0; i < 3; ++i) distance += std::abs(int(std::uint8_t(rgb[at + i])) - colour[i]);
    return distance < 90;
  };
  int row = 0, column = 0;
  for (int x = 0; x < width; ++x) row += near(x, 0);
  for (int y = 0; y < height; ++y) column += near(0, y);
  return {row, column};
}

// A click on a window records its own area, from its first row and column: without a window
// manager the window keeps the X border its program gave it, which is no part of it.
TEST_F(RecordingRoad, AClickedWindowRecordsItsBounds) {
  struct Clicked {
    const char* program;
    std::vector<std::string> args;
    ui::Rect window;               // its own area, inside the border of 1 that -geometry places
    std::array<int, 3> border;     // the border's colour
  };
  const Clicked windows[] = {
      {"xmessage", {"-geometry", "400x300+699+249", "A window to record"}, {{700, 250}, {1100, 550}}, {0, 0, 0}},
      // Unshaped: its own area is all its own. Its background is black, so its border is white.
      {"xeyes", {"+shape", "-bd", "white", "-geometry", "300x200+699+249"}, {{700, 250}, {1000, 450}}, {255, 255, 255}}};
  for (const Clicked& c : windows) {
    SCOPED_TRACE(c.program);
    child.reset();  // each window gets a program and folders of its own
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    auto program = vl_platform::ChildProcess::spawn({c.program, c.args});
    ASSERT_TRUE(program);
    ASSERT_TRUE(wait_for([&] { return listed_bounds(c.program).has_value(); })) << "the window is not listed";
    start(false);
    click_tile(1);
    ASSERT_TRUE(wait_for([&] { return !lines(run({"search", "--onlyvisible", "--name", "^Select window$"})).empty(); }));
    std::this_thread::sleep_for(500ms);
    run({"mousemove", std::to_string(int(c.window.min.x + 50)), std::to_string(int(c.window.min.y + 50))});
    // Highlighted: the label pill (25, 25, 37) shows under the window, above its text; the pill is
    // as wide as the text, and centred under the window whatever its width.
    const ui::Rect pill = recorder::window_select::label_rect(c.window, {{0, 0}, {1400, 900}}, 0);
    EXPECT_TRUE(wait_for([&] {
      auto s = screen();
      if (!s) return false;
      const std::uint8_t* p = &s->pixels[(std::size_t(pill.min.y + 3) * s->width + std::size_t(pill.center().x)) * 4];
      return p[2] > p[0] + 6 && p[0] > 10;
    })) << "the window under the pointer was not highlighted";
    EXPECT_TRUE(shapes_shown_over(c.window));
    screenshot(std::string("window-overlay-") + c.program);
    run({"click", "1"});
    ASSERT_TRUE(wait_for([&] { return recording_started(); }));
    std::this_thread::sleep_for(1500ms);
    click_at(bar_button(kX0 + 14).x, bar_button(0).y);
    const std::optional<fs::path> package = made_project("Window ");
    ASSERT_TRUE(package);
    const fs::path recording = *package / "recording" / "channel-1-display-0.m3u8";
    auto video = probe_video(recording);
    // Its size is the window's, cut to whole points of an even count: this display has 1.0011
    // pixels to a point, which may take two pixels off.
    const int width = std::stoi(video["width"]), height = std::stoi(video["height"]);
    EXPECT_TRUE(width <= c.window.width() && width >= c.window.width() - 2 && height <= c.window.height() &&
                height >= c.window.height() - 2)
        << "the recording is " << width << " x " << height;
    const std::string first = first_picture_rgb(recording);
    ASSERT_EQ(first.size(), std::size_t(width) * height * 3);
    const auto [row, column] = first_row_and_column_near(first, width, height, c.border);
    EXPECT_EQ(row, 0) << "the first row shows the border";
    EXPECT_EQ(column, 0) << "the first column shows the border";
  }
}

// Without a window manager a window's own sizes are kept as one keeps them.
TEST_F(RecordingRoad, AShapeGivesTheWindowsOwnAreaThatShape) { expect_each_shape_sizes_the_windows_own_area(); }

// A file chooser of another program's, driven as a person would: it reads keys at its own pace
// and may still be making the field they are meant for (the key after a typed "/", which opens
// the location field, can arrive while the field is made, and is lost), so each step waits for
// the state it leads to and is taken again when that state does not come.
struct OutsideChooser {
  const vl_platform::Desktop& desktop;
  vl_platform::TopLevelWindow window;

  // The text of the chooser's focused field, read through the selection that Ctrl+A makes of it
  // (nothing when it has none).
  static std::string field_text() {
    run({"key", "ctrl+a"});
    return run({"5", "xclip", "-o", "-selection", "primary"}, "timeout");
  }
  bool shown() const {
    for (const auto& w : desktop.windows())
      if (w.handle == window.handle) return true;
    return false;
  }
  // Opens the location field with Ctrl+L and types `name` over what it holds, until it holds
  // all of `name`.
  bool type_location(const std::string& name) const {
    const auto before = desktop.capture(window.bounds);
    for (int attempt = 0; attempt < 5; ++attempt) {
      run({"key", "ctrl+l"});
      // Drawn: the chooser's picture is no longer the one without the field.
      (void)wait_for([&] {
        const auto now = desktop.capture(window.bounds);
        return !before || !now || now->pixels != before->pixels;
      }, 10s);
      run({"key", "ctrl+a"});
      run({"type", "--delay", "30", name});
      if (wait_for([&] { return field_text() == name; }, 10s)) return true;
    }
    return false;
  }
  // Presses Return until the chooser goes or `taken` holds, the field checked before each press.
  bool submit(const std::string& name, const std::function<bool()>& taken) const {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!shown() || taken()) return true;
      // The field was checked just before the first press; a press it did not take may have
      // come while it was still changing the text.
      if (attempt > 0 && field_text() != name && !type_location(name)) return false;
      run({"key", "Return"});
      if (wait_for([&] { return !shown() || taken(); }, 20s)) return true;
    }
    return !shown() || taken();
  }
};

// Nobody gives a window that comes up the keyboard when no window manager runs: the program
// gives it to the video chooser when it shows, and a name typed there opens that video.
TEST_F(RecordingRoad, ANameTypedIntoTheVideoChooserOpensThatVideo) {
  const fs::path video = dir / "clip.mp4";
  run({"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=30:duration=2", "-pix_fmt", "yuv420p",
       video.string()},
      "ffmpeg");
  ASSERT_TRUE(fs::exists(video));
  start(false);
  std::optional<float> right;
  ASSERT_TRUE(wait_for([&] { return (right = bar_right()).has_value(); }));
  click_at(*right - 103, 84 + 720 - 41);  // the folder button, third from the bar's right end
  // New, at the top right of the panel of no projects: its plus sign's crossing.
  const ui::Vec2 new_button{*right - 64, 531};
  ASSERT_TRUE(wait_for([&] { return brightness(new_button) > 300; })) << "the recent projects did not open";
  screenshot("recent-projects");
  click_at(new_button.x, new_button.y);
  ASSERT_TRUE(wait_for([&] { return main_geometry("^New project$").find("Geometry: 1360x820") != std::string::npos; }))
      << "the new project screen did not open";
  // Drawn: the plus sign's crossing above the text, and the fill of Choose a video…
  ASSERT_TRUE(wait_for([&] { return brightness({700, 316}) > 300 && brightness({510, 441}) > 100; }))
      << "the new project screen is not drawn";
  screenshot("new-project");
  std::optional<vl_platform::TopLevelWindow> chooser;
  const auto chooser_shown = [&] {
    for (const auto& w : desktop->windows())
      if (!w.tool_window && w.pid && vl_capture::win::process_name(w.pid) == "zenity") chooser = w;
    return chooser.has_value();
  };
  // Choose a video…, left of the centre of the window (1360 x 820 at (20, 30)). The window stands
  // still while its chooser is up and drops what it gathered meanwhile, so a press taken again
  // when no chooser came opens no second one.
  for (int press = 0; press < 3 && !chooser; ++press) {
    click_at(598, 441);
    (void)wait_for(chooser_shown, 20s);
  }
  ASSERT_TRUE(chooser) << "the chooser did not show";
  // The chooser is the program's child: it goes with the test, answered or not.
  struct EndChooser {
    std::uint32_t pid;
    ~EndChooser() {
      if (vl_capture::win::process_name(pid) == "zenity") ::kill(pid_t(pid), SIGKILL);
    }
  } end_chooser{chooser->pid};
  const auto keyboard = [] {
    const std::vector<std::string> focus = lines(run({"getwindowfocus"}));
    return focus.empty() ? std::string("none") : focus[0];
  };
  EXPECT_TRUE(wait_for([&] { return keyboard() == std::to_string(chooser->handle); }, 10s))
      << "the keyboard is on window " << keyboard() << ", the chooser's is " << chooser->handle << ", Vorelle's "
      << run({"search", "--onlyvisible", "--name", "^New project$"});
  screenshot("video-chooser");
  OutsideChooser outside{*desktop, *chooser};
  ASSERT_TRUE(outside.type_location(video.string()))
      << "the chooser's location field holds \"" << OutsideChooser::field_text() << "\"";
  screenshot("video-chooser-typed");
  ASSERT_TRUE(outside.submit(video.string(), [&] { return fs::exists(projects() / "clip.vorelle" / "project.json"); }))
      << "the chooser took no Return";
  EXPECT_TRUE(wait_for([&] { return fs::exists(projects() / "clip.vorelle" / "project.json"); }, 60s))
      << "the typed name did not reach the chooser";
}

TEST_F(RecordingRoad, EveryWindowPickShowsTheDesktop) {
  vl_platform::Command x{"xmessage", {"-geometry", "400x300+700+250", "A window to record"}};
  auto xmessage = vl_platform::ChildProcess::spawn(x);
  ASSERT_TRUE(xmessage);
  ASSERT_TRUE(wait_for([&] { return !lines(run({"search", "--onlyvisible", "--class", "xmessage"})).empty(); }));
  start(false);
  expect_each_pick_shows_the_desktop({900, 500}, {200, 400});
}

TEST_F(RecordingRoad, EscapeInTheCountdownLeavesNoFolderAndDeleteRemovesIt) {
  start(false);
  click_tile(0);
  ASSERT_TRUE(wait_for([&] { return main_width() == 520; }));
  run({"mousemove", std::to_string(int(bar_button(60).x)), std::to_string(int(bar_button(0).y))});
  std::this_thread::sleep_for(300ms);
  run({"key", "Escape"});
  ASSERT_TRUE(wait_for([&] { return main_width() == 1200; })) << "the start bar did not come back";
  // The countdown's folder is made, and removed, off the interface thread.
  EXPECT_TRUE(wait_for([&] { return !entry_starting(recordings(), "Display ").has_value(); }))
      << "the countdown left its folder";

  ASSERT_TRUE(wait_for([&] { return bar_left().has_value(); }));
  click_tile(0);
  ASSERT_TRUE(wait_for([&] { return recording_started(); }));
  const fs::path folder = *entry_starting(recordings(), "Display ");
  std::this_thread::sleep_for(1s);
  click_at(bar_button(kB + 121).x, bar_button(0).y);  // delete
  ASSERT_TRUE(wait_for([&] { return main_width() == 1200; }));
  EXPECT_TRUE(wait_for([&] { return !fs::exists(folder); })) << "Delete left the recording's folder";
  EXPECT_FALSE(fs::exists(projects()));
}

// The same road on a desktop that a window manager manages: it places a window the program maps
// by its own rules unless told the program's place, and forgets a window's states when the
// window leaves the screen (as the bar does for the recorder's first picture).
struct ManagedRecordingRoad : RecordingRoad {
  void SetUp() override {
    dir = fs::path(VL_TEST_TMP) / "recording-road" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    managed.emplace(dir / "window-manager");
    if (!managed->installed()) GTEST_SKIP() << "no Xvfb or no openbox";
    display = managed->name();
    ASSERT_TRUE(display) << "openbox runs but does not answer on the display";
    desktop = vl_platform::open_x11_desktop(*display);
    ASSERT_TRUE(desktop);
  }
  // Everything that talks to the display goes before the display does.
  void TearDown() override {
    child.reset();
    programs.clear();
    desktop.reset();
    managed.reset();
  }
  // Whether the shown main window asks to stay above the others.
  bool main_above() const {
    for (const std::string& id : lines(run({"search", "--onlyvisible", "--name", "^Vorelle$"})))
      return run({"-id", id, "_NET_WM_STATE"}, "xprop").find("_NET_WM_STATE_ABOVE") != std::string::npos;
    return false;
  }
  // Maps xmessage's window at 400 x 300 + 700 + 250; its bounds once the picker lists it.
  std::optional<ui::Rect> open_xmessage() {
    vl_platform::Command x{"xmessage", {"-geometry", "400x300+700+250", "A window to record"}};
    x.stderr_mode = vl_platform::Stream::Pipe;
    auto xmessage = vl_platform::ChildProcess::spawn(x);
    if (!xmessage) return std::nullopt;
    programs.push_back(std::move(*xmessage));
    std::optional<ui::Rect> window;
    if (!wait_for([&] { return (window = listed_bounds("xmessage")).has_value(); }))
      ADD_FAILURE() << "xmessage's window is not listed: " << not_listed(programs.back());
    return window;
  }
  std::optional<testing::ManagedDisplay> managed;
  std::vector<vl_platform::ChildProcess> programs;  // the windows to pick
};

TEST_F(ManagedRecordingRoad, TheBarsStayAtTheBottomCentreAndOnTop) {
  start(false);  // found at the place the start window has without a window manager
  EXPECT_EQ(main_place(), (ui::Vec2{100, 84}));
  click_tile(0);
  ASSERT_TRUE(wait_for([&] { return main_width() == 520; }));
  EXPECT_EQ(main_place(), kBarWindow);
  screenshot("countdown");
  // Off the screen for the recorder's first picture, then back with the controls.
  ASSERT_TRUE(wait_for([&] { return recording_started(); })) << "the recorder never started";
  ASSERT_TRUE(wait_for([&] { return main_width() == 520; })) << "the bar did not come back";
  EXPECT_EQ(main_place(), kBarWindow);
  EXPECT_TRUE(main_above());
  ASSERT_TRUE(wait_for([&] { return first_session_runs(); }));
  std::this_thread::sleep_for(1500ms);
  screenshot("controls");
  // The controls are where the recording shows them and take the click that finishes.
  click_at(bar_button(kX0 + 14).x, bar_button(0).y);
  const std::optional<fs::path> package = made_project("Display ");
  ASSERT_TRUE(package) << "the finish button was not under the pointer";
}

TEST_F(ManagedRecordingRoad, TheWindowPickerCoversTheDisplayWithTheShapesOverTheHighlight) {
  const std::optional<ui::Rect> window = open_xmessage();
  ASSERT_TRUE(window);
  start(false);
  click_tile(1);
  ASSERT_TRUE(wait_for([&] { return main_geometry("^Select window$").find("Position: 0,0") != std::string::npos; }))
      << "the picker does not cover the display: " << main_geometry("^Select window$");
  std::this_thread::sleep_for(500ms);
  run({"mousemove", std::to_string(int(window->min.x + 40)), std::to_string(int(window->min.y + 40))});
  EXPECT_TRUE(wait_for([&] { return shapes_shown_over(*window); })) << "no shapes over the highlighted window";
  screenshot("window-overlay");
  run({"click", "1"});  // on the highlight, away from the panel: chosen at once
  EXPECT_TRUE(wait_for([&] { return main_width() == 520; })) << "the countdown did not start";
}

TEST_F(ManagedRecordingRoad, EveryWindowPickShowsTheDesktop) {
  const std::optional<ui::Rect> window = open_xmessage();
  ASSERT_TRUE(window);
  start(false);
  expect_each_pick_shows_the_desktop(ui::Vec2{window->center().x, window->center().y + 60}, {200, 400});
}

TEST_F(ManagedRecordingRoad, AShapeGivesTheWindowsOwnAreaThatShape) { expect_each_shape_sizes_the_windows_own_area(); }

}  // namespace
}  // namespace vorelle

namespace vorelle {
namespace {

// kill -9 of the program during a Display recording with the camera and a microphone, or once
// its finish has given back the reserve and written the folder but made no project (a kill in
// the finish's last step; here the projects folder is a file, so the finish stops there), then
// the program started again on the same home: at its start the recording becomes a project,
// first on the recent cards, holding the session the kill cut short, and the start screen tells
// what was kept; an export's partial file left beside the projects is gone. A recording killed
// during its session stays "partial".
TEST_F(RecordingRoad, ARecordingCutShortByAKillIsKeptAsAProjectAtTheNextStart) {
  extra_env.push_back("VL_WIN_CAPTURE=lavfi");
  for (const bool in_finish : {false, true}) [&] {
    SCOPED_TRACE(in_finish ? "killed in the finish's last step" : "killed during the recording");
    start_over_empty();
    if (in_finish) std::ofstream(projects()) << "not a folder";
    start(true, true);
    const std::optional<float> left = bar_left();
    ASSERT_TRUE(left);
    const ui::Vec2 chip{*left + 441, 84 + 720 - 41};  // the camera chip, its menu above it
    click_at(chip.x, chip.y);
    ASSERT_TRUE(wait_for([&] { return brightness({chip.x, chip.y - 61}) > 30; }, 20s)) << "no camera menu";
    click_at(chip.x + 91, chip.y - 61);
    ASSERT_TRUE(wait_for([&] {
      const std::optional<float> wider = bar_left();
      return wider && *wider < *left - 20;
    }, 20s)) << "the camera was not chosen";
    click_tile(0);
    ASSERT_TRUE(wait_for([&] { return first_session_runs(); })) << "the first session never started";
    const std::optional<fs::path> folder = entry_starting(recordings(), "Display ");
    ASSERT_TRUE(folder);
    // Some segments of each track are closed.
    ASSERT_TRUE(wait_for([&] {
      return fs::exists(*folder / "channel-1-display-0-0002.m4s") && fs::exists(*folder / "channel-3-camera-0-0002.m4s");
    }, 60s)) << "no segments were closed";
    const std::vector<ProcessSeen> children = descendants(program_pid());
    if (in_finish) {
      click_at(bar_button(kMicX0 + 14).x, bar_button(0).y);
      ASSERT_TRUE(wait_for([&] { return read_text(dir / "program.log").find("Could not create the project") != std::string::npos; }))
          << "the finish did not stop at the project";
    }
    ASSERT_EQ(::kill(program_pid(), SIGKILL), 0);
    ASSERT_TRUE(wait_for([&] { return program_exit().has_value(); }, 30s));
    std::string running;
    ASSERT_TRUE(wait_for([&] { return (running = still_running(children)).empty(); }, 30s)) << "still running:" << running;
    fs::remove(projects());
    // And an export's partial file, as a kill during it leaves it beside the projects.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    fs::create_directories(projects());
    const fs::path partial = projects() / ("Demo.vl-partial-" + std::to_string(gone) + "-0.mp4");
    std::ofstream(partial) << std::string(48, '\0');

    start(true, true);
    const std::optional<fs::path> package = made_project("Display ");
    ASSERT_TRUE(package) << "the recording left by the kill was not made a project";
    EXPECT_FALSE(fs::exists(*folder)) << "the recording is still beside the others";
    EXPECT_FALSE(fs::exists(partial)) << "the export's partial file is still there";
    ASSERT_TRUE(wait_for([&] {
      const base::Prefs prefs = base::prefs::load_from(dir / "config" / "vorelle" / "prefs.json");
      return !prefs.recent.empty() && base::same_path(prefs.recent.front(), *package);
    }, 30s)) << "the project is not first on the recent cards";
    std::this_thread::sleep_for(1s);
    screenshot(in_finish ? "kept-after-a-kill-in-the-finish" : "kept-after-a-kill");

    const fs::path recording = *package / "recording";
    auto document = vl_recording::import::read_metadata_json(recording);
    ASSERT_TRUE(document);
    auto metadata = vl_recording::metadata::read_metadata(*document);
    ASSERT_TRUE(metadata);
    if (!in_finish) {
      EXPECT_EQ(metadata->state, "partial");
    }
    ASSERT_EQ(metadata->sessions.size(), 1u) << read_text(recording / "metadata.json");
    const double session_s = metadata->sessions[0].duration_ms / 1000;
    EXPECT_GT(session_s, 1.0);
    auto files = vl_recording::import::recording_files(*document);
    ASSERT_TRUE(files && files->microphone) << read_text(recording / "metadata.json");
    EXPECT_NEAR(media_seconds(recording / files->screen), session_s, 0.3) << "the video";
    EXPECT_FALSE(fs::exists(recording / "finish-reserve"));
    // The notice names the recording and the time it holds.
    const long kept_s = std::lround(session_s);
    char at[48];
    std::snprintf(at, sizeof at, "%ld:%02ld", kept_s / 60, kept_s % 60);
    const std::string notice = "A recording cut short at " + std::string(at) + " was kept: " + folder->filename().string();
    std::string log;
    EXPECT_TRUE(wait_for([&] { return (log = read_text(dir / "program.log")).find(notice) != std::string::npos; }, 30s))
        << "no notice \"" << notice << "\": " << log;
  }();
}

}  // namespace
}  // namespace vorelle
