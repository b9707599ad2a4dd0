#include "vl_capture/display_recorder.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "environment_variable.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/video_encoder.h"
#include "vl_recording/file_names.h"
#include "vl_core/overloaded.h"

namespace vl_capture {
namespace {

constexpr std::string_view kComponent = "DisplayRecorder";

// The nearest integer (halves away from zero), saturated into 64 bits; NaN gives 0.
std::int64_t nearest_i64(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r <= double(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
  if (r >= double(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(r);
}

std::uint32_t even_size(double v) {
  double r = std::round(v);
  if (std::isnan(r)) r = 0;
  r = std::clamp(r, 0.0, 4294967295.0);
  std::uint32_t s = static_cast<std::uint32_t>(r) & ~1u;
  return s < 3 ? 2 : s;
}

std::string shortest(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string size_text(std::uint32_t w, std::uint32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

CaptureRect capture_rect(const Rect& bounds, double scale, double monitor_x, double monitor_y) {
  CaptureRect r;
  r.x = nearest_i64(bounds.x * scale);
  r.y = nearest_i64(bounds.y * scale);
  r.width = even_size(bounds.width * scale);
  r.height = even_size(bounds.height * scale);
  r.offset_x = r.x - nearest_i64(monitor_x);
  r.offset_y = r.y - nearest_i64(monitor_y);
  return r;
}

vl::Result<CaptureBackend, RecordingError> choose_windows_backend(const std::optional<std::string>& variable,
                                                                  std::optional<std::uint32_t> dxgi_output,
                                                                  const std::function<bool(std::uint32_t)>& probe,
                                                                  bool has_gdigrab) {
  const bool forced_gdi = variable && *variable == "gdigrab";
  const bool forced_dda = variable && *variable == "ddagrab";
  if (!forced_gdi && dxgi_output) {
    if (forced_dda || probe(*dxgi_output)) return CaptureBackend{CaptureBackend::Dda{*dxgi_output}};
  }
  if (has_gdigrab) return CaptureBackend{CaptureBackend::Gdi{}};
  return vl::Err(RecordingError::capture("this ffmpeg has neither ddagrab nor gdigrab"));
}

bool DdagrabProbes::result(std::uint32_t output, const std::function<bool()>& run,
                           const std::function<void(bool)>& logged) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = results_.find(output); it != results_.end()) return it->second;
  }
  const bool ok = run();  // without the lock: a test run takes a while
  logged(ok);
  std::lock_guard lock(mutex_);
  results_[output] = ok;
  return ok;
}

vl::Result<CaptureBackend, RecordingError> choose_linux_backend(const std::optional<std::string>& variable,
                                                                const std::optional<std::string>& x_display,
                                                                bool has_x11grab) {
  if (variable && *variable == "lavfi") return CaptureBackend{CaptureBackend::Lavfi{}};
  if (!x_display || x_display->empty()) return vl::Err(RecordingError::capture("no X display to capture"));
  if (!has_x11grab) return vl::Err(RecordingError::capture("this ffmpeg has no x11grab"));
  return CaptureBackend{CaptureBackend::X11{*x_display}};
}

std::vector<std::string> display_input_args(const CaptureBackend& backend, std::uint32_t fps, const CaptureRect& r) {
  using B = CaptureBackend;
  const std::string rate = std::to_string(fps);
  return std::visit(
      vl::Overloaded{
          [&](const B::Dda& b) -> std::vector<std::string> {
            return {"-y", "-f", "lavfi", "-i",
                    "ddagrab=output_idx=" + std::to_string(b.output_idx) + ":framerate=" + rate +
                        ":draw_mouse=0:offset_x=" + std::to_string(r.offset_x) + ":offset_y=" +
                        std::to_string(r.offset_y) + ":video_size=" + size_text(r.width, r.height) +
                        ",hwdownload,format=bgra"};
          },
          [&](const B::Gdi&) -> std::vector<std::string> {
            return {"-y", "-f", "gdigrab", "-draw_mouse", "0", "-framerate", rate, "-offset_x", std::to_string(r.x),
                    "-offset_y", std::to_string(r.y), "-video_size", size_text(r.width, r.height), "-i", "desktop"};
          },
          [&](const B::X11& b) -> std::vector<std::string> {
            // Absolute desktop coordinates, as the X screen is one surface.
            return {"-y", "-f", "x11grab", "-draw_mouse", "0", "-framerate", rate, "-video_size",
                    size_text(r.width, r.height), "-i",
                    b.display + "+" + std::to_string(r.x) + "," + std::to_string(r.y)};
          },
          [&](const B::Lavfi&) -> std::vector<std::string> {
            return {"-y", "-re", "-f", "lavfi", "-i",
                    "testsrc2=size=" + size_text(r.width, r.height) + ":rate=" + rate};
          },
      },
      backend.kind);
}

std::vector<std::string> display_session_args(const CaptureBackend& backend, const DisplayPlan& plan,
                                              const CaptureRect& r, std::uint32_t fps, double quality,
                                              std::string_view encoder, std::uint64_t session) {
  std::vector<std::string> args = display_input_args(backend, fps, r);
  if (r.width != plan.width_px || r.height != plan.height_px) {
    args.emplace_back("-vf");
    args.push_back("scale=" + std::to_string(plan.width_px) + ":" + std::to_string(plan.height_px) + ":flags=bicubic");
  }
  const std::uint64_t bitrate = ffmpeg::video_bitrate(plan.width_px, plan.height_px, quality);
  const std::string stem = vl_recording::recorder_id(vl_recording::kDisplayChannel, "display");
  for (std::string& a : ffmpeg::video_encoder_args(stem, bitrate, encoder, session)) args.push_back(std::move(a));
  return args;
}

struct DisplayRecorder::State {
  State(DisplayPlan p, CaptureBackend b, RecordingLog l) : plan(std::move(p)), backend(std::move(b)), log(std::move(l)) {}
  DisplayPlan plan;
  CaptureBackend backend;
  RecordingLog log;
  double quality = 0.85;
  std::uint32_t fps = 1;
  CaptureRect rect;
  win::CaptureExclusion exclusion;

  struct Running {
    ffmpeg::CaptureProcess process;
    std::chrono::steady_clock::time_point started;
  };
  std::mutex running_mutex;
  std::optional<Running> running;
  mutable std::mutex error_mutex;
  std::optional<std::string> last_error;
};

vl::Result<DisplayRecorder, RecordingError> DisplayRecorder::start(const RecordingOptions& options,
                                                                   const DisplayPlan& plan, RecordingLog log) {
  return start(options, plan, std::move(log), win::list_monitors());
}

vl::Result<DisplayRecorder, RecordingError> DisplayRecorder::start(const RecordingOptions& options,
                                                                   const DisplayPlan& plan, RecordingLog log,
                                                                   const std::vector<win::MonitorInfo>& monitors) {
  const std::optional<std::string> choice = environment_variable("VL_WIN_CAPTURE");
  const bool lavfi = choice && *choice == "lavfi";
  const win::MonitorInfo* monitor = nullptr;
  for (const auto& m : monitors)
    if (m.number == plan.display_id) {
      monitor = &m;
      break;
    }
  // The test pattern needs no X: without the monitor it uses the plan's own scale.
  if (!monitor && !lavfi)
    return vl::Err(RecordingError::invalid_config("display " + std::to_string(plan.display_id) + " not found"));
  const double scale = monitor ? monitor->scale : plan.scale;

  auto backend = choose_linux_backend(choice, environment_variable("DISPLAY"), lavfi || ffmpeg::listing_has(ffmpeg::DEVICES_LISTING, "-devices", "x11grab"));
  if (!backend) return vl::Err(backend.error());

  auto s = std::make_unique<State>(plan, *backend, std::move(log));
  s->quality = options.quality;
  s->fps = std::max<std::uint32_t>(options.fps, 1);
  s->rect = capture_rect(plan.bounds, scale, monitor ? monitor->bounds.x : 0, monitor ? monitor->bounds.y : 0);
  s->exclusion.exclude(options.excluded_window_ids);

  const CaptureRect& r = s->rect;
  s->log.notice(kComponent, to_text(s->backend) + " region=(" + std::to_string(r.x) + ", " + std::to_string(r.y) +
                                ", " + std::to_string(r.width) + ", " + std::to_string(r.height) + ") monitorOffset=(" +
                                std::to_string(r.offset_x) + ", " + std::to_string(r.offset_y) + ") scale=" +
                                shortest(scale) + " excludedWindows=" + std::to_string(s->exclusion.excluded.size()) +
                                " plan=" + to_text(plan));
  return DisplayRecorder(std::move(s));
}

DisplayRecorder::DisplayRecorder(std::unique_ptr<State> s) : state_(std::move(s)) {}
DisplayRecorder::DisplayRecorder(DisplayRecorder&&) noexcept = default;

DisplayRecorder& DisplayRecorder::operator=(DisplayRecorder&& other) noexcept {
  if (this != &other) {
    shutdown();
    state_ = std::move(other.state_);
  }
  return *this;
}

DisplayRecorder::~DisplayRecorder() { shutdown(); }

vl::Result<void, RecordingError> DisplayRecorder::start_session(std::uint64_t session,
                                                                const std::filesystem::path& folder) {
  State& s = *state_;
  auto args = display_session_args(s.backend, s.plan, s.rect, s.fps, s.quality, ffmpeg::video_encoder(), session);
  auto process = ffmpeg::spawn_capture(std::move(args), folder, s.log, std::string(kComponent), false, true);
  if (!process) return vl::Err(process.error());
  std::lock_guard lock(s.running_mutex);
  s.running.emplace(State::Running{std::move(*process), std::chrono::steady_clock::now()});
  return {};
}

vl::Result<std::uint64_t, RecordingError> DisplayRecorder::end_session() {
  State& s = *state_;
  std::optional<State::Running> running;
  {
    std::lock_guard lock(s.running_mutex);
    running.swap(s.running);
  }
  if (!running) return std::uint64_t{0};
  const double elapsed =
      std::max(0.0, std::chrono::duration<double>(std::chrono::steady_clock::now() - running->started).count());
  const double f = double(s.fps) * elapsed;
  const std::uint64_t frames = f >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                                           : static_cast<std::uint64_t>(f);
  auto stopped = std::move(running->process).stop();
  if (!stopped) {
    std::lock_guard lock(s.error_mutex);
    s.last_error = stopped.error().fmt();
    return vl::Err(std::move(stopped).error());
  }
  return frames;
}

void DisplayRecorder::shutdown() {
  if (!state_) return;
  State& s = *state_;
  {
    std::lock_guard lock(s.running_mutex);
    if (s.running) {
      (void)std::move(s.running->process).stop();
      s.running.reset();
    }
  }
  s.exclusion.reset();
}

std::optional<std::string> DisplayRecorder::last_error() const {
  std::lock_guard lock(state_->error_mutex);
  return state_->last_error;
}

const CaptureBackend& DisplayRecorder::backend() const { return state_->backend; }
const CaptureRect& DisplayRecorder::capture() const { return state_->rect; }
std::vector<std::uint32_t> DisplayRecorder::hidden_windows() const { return state_->exclusion.excluded; }

}  // namespace vl_capture
