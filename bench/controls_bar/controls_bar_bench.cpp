// The recording controls bar's CPU with a microphone beside the same bar without one, in the
// same run. Each run starts the program under an X server of the bench's own (the test pattern
// in place of the screen, the synthetic microphone), clicks Display on its start bar as a person
// does, waits for the controls bar and measures the CPU the program itself (not its ffmpeg
// children) and its interface thread use over a stretch of the recording. The interface
// thread's share is the bar's own: the microphone's recorder runs on threads of its own.
//
//   bench_controls_bar [--seconds 10] [--runs 5] [--program PATH]
//
// Runs alternate the order (without first, then with first, ...), so load from elsewhere on the
// machine falls on both sides alike. Printed: every run, the medians, the ratio of the medians
// (goal: the interface thread at most 1.5 times the bar without a microphone, the whole program
// at most 3% of a core) and the load average before and after.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "vl_platform/child_process.h"
#include "vl_platform/desktop.h"
#include "vl_platform/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// utime + stime of a /proc stat file, in seconds; none once it is gone.
std::optional<double> cpu_of(const fs::path& stat) {
  const std::string text = read_text(stat);
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

std::string load_average() {
  std::string s = read_text("/proc/loadavg");
  return s.substr(0, s.find(' ', s.find(' ', s.find(' ') + 1) + 1));
}

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

void xdotool(const std::string& display, std::vector<std::string> args) {
  args.insert(args.begin(), {"DISPLAY=" + display, "xdotool"});
  auto child = vl_platform::ChildProcess::spawn({"env", std::move(args)});
  if (child) (void)child->wait();
}

bool lit(const vl::RgbaImage& img, int x, int y) {
  const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
  return p[0] + p[1] + p[2] > 270;
}

// The start bar's items along its middle row, left to right: Close, then Display.
std::vector<int> item_centres(const vl::RgbaImage& img, int mid_y) {
  std::vector<std::pair<int, int>> items;
  int last = -100;
  for (int x = 0; x < int(img.width); ++x) {
    bool any = false;
    for (int y = mid_y - 11; y <= mid_y + 11 && !any; ++y) any = lit(img, x, y);
    if (!any) continue;
    if (x - last > 14) items.push_back({x, x});
    items.back().second = x;
    last = x;
  }
  std::vector<int> out;
  for (auto [a, b] : items) out.push_back((a + b) / 2);
  return out;
}

struct Measure {
  double program = 0, interface = 0;  // % of a core
  std::string busiest;                // the threads that took the most, "name 1.2%, ..."
};

// Each thread's CPU so far, by its id, with its name.
std::vector<std::tuple<std::string, std::string, double>> threads_of(const fs::path& proc) {
  std::vector<std::tuple<std::string, std::string, double>> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(proc / "task", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = read_text(it->path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (auto cpu = cpu_of(it->path() / "stat")) out.emplace_back(it->path().filename().string(), name, *cpu);
  }
  return out;
}

std::string busiest(const std::vector<std::tuple<std::string, std::string, double>>& before,
                    const std::vector<std::tuple<std::string, std::string, double>>& after, double wall) {
  std::vector<std::pair<double, std::string>> used;
  for (const auto& [id, name, cpu] : after) {
    double was = 0;
    for (const auto& [id0, name0, cpu0] : before)
      if (id0 == id) was = cpu0;
    used.push_back({100 * (cpu - was) / wall, name});
  }
  std::sort(used.rbegin(), used.rend());
  std::string text;
  for (std::size_t i = 0; i < used.size() && i < 5; ++i) {
    char part[96];
    std::snprintf(part, sizeof part, "%s%s %.2f%%", i ? ", " : "", used[i].second.c_str(), used[i].first);
    text += part;
  }
  return text;
}

class Run {
 public:
  Run(std::string display, fs::path dir, std::string program)
      : display_(std::move(display)), dir_(std::move(dir)), program_(std::move(program)) {}

  std::optional<Measure> measure(bool microphone, std::chrono::seconds stretch) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    std::vector<std::string> env{"DISPLAY=" + display_,
                                 "HOME=" + (dir_ / "home").string(),
                                 "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                                 "XDG_DATA_HOME=" + (dir_ / "data").string(),
                                 "XDG_CACHE_HOME=" + (dir_ / "cache").string(),
                                 "VL_NO_TRAY=1",
                                 "VL_AUDIO=synthetic",
                                 "VL_WIN_CAPTURE=lavfi",
                                 "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json"};
    if (microphone) env.push_back("VL_TEST_MIC=Synthetic Microphone");
    env.push_back(program_);
    auto started = vl_platform::ChildProcess::spawn({"env", env});
    if (!started) return std::nullopt;
    vl_platform::ChildProcess child = std::move(*started);
    auto desktop = vl_platform::open_x11_desktop(display_);
    if (!desktop) return std::nullopt;
    const auto window = [&](std::int32_t width) -> std::optional<vl_platform::TopLevelWindow> {
      for (const auto& w : desktop->windows())
        if (w.pid == std::uint32_t(child.pid()) && w.bounds.width == width) return w;
      return std::nullopt;
    };
    // The start bar at rest, then a click on Display with the pointer at rest.
    std::optional<vl_platform::TopLevelWindow> bar;
    std::vector<int> items;
    vl::RgbaImage last;
    if (!wait_for([&] {
          if (!(bar = window(1200))) return false;
          const vl::RgbaImage now = desktop->capture(bar->bounds).value_or(vl::RgbaImage{});
          if (now.pixels.empty()) return false;
          items = item_centres(now, bar->bounds.height - 41);
          return items.size() >= 10 && std::exchange(last, now) == now;
        }, 90s)) {
      std::fprintf(stderr, "the start bar never came to rest\n");
      return std::nullopt;
    }
    const int x = bar->bounds.x + items[1], y = bar->bounds.y + bar->bounds.height - 41;
    xdotool(display_, {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.3", "mousedown", "1", "sleep",
                       "0.3", "mouseup", "1"});
    // The controls bar: its Finish square red (the countdown's digit square ends left of it).
    if (!wait_for([&] {
          const auto controls = window(520);
          if (!controls) return false;
          const vl::RgbaImage img = desktop->capture(controls->bounds).value_or(vl::RgbaImage{});
          if (img.width < 160 || img.height < 80) return false;
          const std::uint8_t* p = &img.pixels[(std::size_t(68) * img.width + 150) * 4];
          return p[0] > 180 && p[1] < 130 && p[2] < 130;
        }, 90s)) {
      std::fprintf(stderr, "the controls bar never showed\n");
      return std::nullopt;
    }
    // The pointer leaves the window: a hover would be a change of its own.
    xdotool(display_, {"mousemove", "5", "5"});
    std::this_thread::sleep_for(2s);
    const fs::path proc = "/proc/" + std::to_string(child.pid());
    const fs::path ui = proc / "task" / std::to_string(child.pid()) / "stat";
    const auto p0 = cpu_of(proc / "stat"), u0 = cpu_of(ui);
    const auto threads0 = threads_of(proc);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(stretch);
    const auto p1 = cpu_of(proc / "stat"), u1 = cpu_of(ui);
    const auto threads1 = threads_of(proc);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    ::kill(child.pid(), SIGTERM);
    (void)child.wait();
    if (!p0 || !p1 || !u0 || !u1) return std::nullopt;
    return Measure{100 * (*p1 - *p0) / wall, 100 * (*u1 - *u0) / wall, busiest(threads0, threads1, wall)};
  }

 private:
  std::string display_;
  fs::path dir_;
  std::string program_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 10, runs = 5;
#ifdef VORELLE_BIN
  std::string program = VORELLE_BIN;
#else
  std::string program = "vorelle";
#endif
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--program") == 0) program = argv[i + 1];
  }
  vl_platform::XvfbServer server("1440x900x24");
  if (!server.ok()) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  const std::string load_before = load_average();
  Run run(server.name(), fs::temp_directory_path() / ("bench-controls-bar-" + std::to_string(::getpid())), program);
  std::vector<double> without_p, without_u, with_p, with_u;
  for (int r = 0; r < runs; ++r) {
    for (int side = 0; side < 2; ++side) {
      const bool microphone = (side + r) % 2 == 1;
      const auto m = run.measure(microphone, std::chrono::seconds(seconds));
      if (!m) return 1;
      std::printf("run %d %-18s program %5.2f%%  interface thread %5.2f%%  (%s)\n", r + 1,
                  microphone ? "with a microphone" : "without", m->program, m->interface, m->busiest.c_str());
      std::fflush(stdout);
      (microphone ? with_p : without_p).push_back(m->program);
      (microphone ? with_u : without_u).push_back(m->interface);
    }
  }
  const double wp = median(with_p), wu = median(with_u), np = median(without_p), nu = median(without_u);
  std::printf("median without a microphone: program %.2f%%, interface thread %.2f%%\n", np, nu);
  std::printf("median with a microphone:    program %.2f%%, interface thread %.2f%%\n", wp, wu);
  std::printf("ratio with/without: program %.2fx, interface thread %.2fx (goal: program at most 3%%)\n",
              np > 0 ? wp / np : 0.0, nu > 0 ? wu / nu : 0.0);
  std::printf("load average before %s, after %s\n", load_before.c_str(), load_average().c_str());
  return 0;
}
