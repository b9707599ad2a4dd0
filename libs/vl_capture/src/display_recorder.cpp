#include "vl_capture/display_recorder.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include <sched.h>

#include "take_over.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/session_playlist.h"
#include "vl_capture/video_encoder.h"
#include "vl_core/env.h"
#include "vl_core/overloaded.h"
#include "vl_core/shortest_number.h"
#include "vl_media/segment_playlist.h"
#include "vl_platform/display_loss.h"
#include "vl_recording/file_names.h"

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

std::string size_text(std::uint32_t w, std::uint32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// The grabbed pictures ffmpeg may hold while its encoder catches up: two seconds of them, at most
// 512 MiB of pictures, at least 8.
std::uint32_t grab_queue_frames(std::uint32_t fps, const CaptureRect& r) {
  const double picture_bytes = std::max(1.0, double(r.width) * double(r.height) * 4.0);
  const double by_size = std::floor(512.0 * 1024 * 1024 / picture_bytes);
  return std::uint32_t(std::max(8.0, std::min(double(fps) * 2.0, by_size)));
}

// How long a session start waits for ffmpeg's first picture; a loaded machine takes seconds.
constexpr std::chrono::seconds kFirstPictureWait{10};

// A session end waits for ffmpeg's encoder to catch up with the moment it was asked for as long
// as the encoder goes on writing: until it has written nothing new for kCatchUpStall, and never
// longer than kCatchUpLimit. A loaded machine's slow encoder thus loses no video.
constexpr std::chrono::seconds kCatchUpStall{5};
constexpr std::chrono::seconds kCatchUpLimit{120};
// The progress key of the written video's end, in microseconds from the first picture.
constexpr std::string_view kWrittenKey = "out_time_us=";
// How often a session end that waits for the encoder looks whether its ffmpeg still runs.
constexpr std::chrono::milliseconds kRunningLook{100};

// A progress line is "key=value" with a key of lower-case letters, digits and '_'.
bool is_progress_line(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == 0 || eq == std::string_view::npos) return false;
  for (char c : line.substr(0, eq))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// What a session's ffmpeg tells of its video: the moment it grabbed the first picture, on the
// process clock, and the frames it wrote in all. The video's time 0 is that picture, so the
// session begins there rather than when ffmpeg was started.
struct SessionReport {
  using clock = std::chrono::steady_clock;
  std::mutex mutex;
  std::condition_variable arrived;
  std::optional<double> first_picture_ms;
  std::optional<std::uint64_t> frames;
  double written_ms = 0;  // how much video the muxer has written, from the first picture
  void set_written(double ms) {
    {
      std::lock_guard lock(mutex);
      written_ms = std::max(written_ms, ms);
    }
    arrived.notify_all();
  }
  // Waits until the video reaches `ms` after its first picture; false when nothing more was
  // written for `stall`, when `hung()` says its ffmpeg does not run, or after `limit` in all.
  bool wait_written(double ms, clock::duration stall, clock::duration limit, const std::function<bool()>& hung) {
    std::unique_lock lock(mutex);
    const auto give_up = clock::now() + limit;
    auto quiet_until = clock::now() + stall;
    double seen = written_ms;
    while (written_ms < ms) {
      const auto now = clock::now();
      if (written_ms > seen) {
        seen = written_ms;
        quiet_until = now + stall;
      }
      if (now >= give_up || now >= quiet_until) return false;
      lock.unlock();
      const bool stopped = hung();
      lock.lock();
      if (stopped) return false;
      arrived.wait_until(lock, std::min({quiet_until, give_up, now + kRunningLook}));
    }
    return true;
  }

  void set_first(double ms) {
    {
      std::lock_guard lock(mutex);
      if (first_picture_ms) return;
      first_picture_ms = ms;
    }
    arrived.notify_all();
  }
  // Waits for the first picture, looking every kRunningLook whether there can be none: `lost`
  // says why (the capture ended, the display went away), and the wait ends with it.
  vl::Result<double, std::string> wait_first(clock::duration limit, const std::function<std::optional<std::string>()>& lost) {
    std::unique_lock lock(mutex);
    const auto give_up = clock::now() + limit;
    while (!first_picture_ms) {
      if (clock::now() >= give_up)
        return vl::Err("display capture gave no picture within " + std::to_string(kFirstPictureWait.count()) + " s");
      lock.unlock();
      std::optional<std::string> why = lost();
      lock.lock();
      if (first_picture_ms) break;
      if (why) return vl::Err(std::move(*why));
      arrived.wait_until(lock, std::min(give_up, clock::now() + kRunningLook));
    }
    return *first_picture_ms;
  }
};

std::optional<double> number_after(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + key.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  double v = 0;
  const auto res = std::from_chars(rest.data(), rest.data() + rest.size(), v);
  if (res.ec != std::errc()) return std::nullopt;
  return v;
}

// The session's ffmpeg logs at info level with each line tagged by its level, so that two of
// its lines come through: the input's description ("  Duration: N/A, start: 1797502463.639336,
// ..."), whose start is the wall-clock time of the first grabbed picture, and the last report
// ("frame=   65 fps= 42 ..."). Info lines are read, never logged. A test pattern's start is 0:
// its first picture is taken to be the moment it is described. Its progress lines
// ("out_time_us=1234567") tell how far the written video reaches.
ffmpeg::LineWatch session_report_watch(std::shared_ptr<SessionReport> report) {
  return [report = std::move(report)](std::string_view line) {
    if (is_progress_line(line)) {
      if (line.rfind(kWrittenKey, 0) == 0) {
        if (const auto us = number_after(line, kWrittenKey)) report->set_written(*us / 1000.0);
      }
      return true;
    }
    if (line.find("[info] ") == std::string_view::npos) return false;
    if (line.find("Duration: ") != std::string_view::npos) {
      const std::optional<double> wall_s = number_after(line, ", start: ");
      if (!wall_s) return true;
      const double now_ms = process_time_ms();
      double ms = now_ms;
      if (*wall_s > 0) {
        const double grabbed = *wall_s * 1000.0 - (unix_time_ms() - now_ms);
        if (grabbed <= now_ms && grabbed > now_ms - double(kFirstPictureWait.count()) * 1000.0) ms = grabbed;
      }
      report->set_first(ms);
    } else if (line.find("] frame=") != std::string_view::npos) {
      if (const auto frames = number_after(line, "frame="); frames && *frames >= 0) {
        std::lock_guard lock(report->mutex);
        report->frames = static_cast<std::uint64_t>(*frames);
      }
    }
    return true;
  };
}

// The screen is grabbed on a clock: a grab that waits for the processor misses its moment, and
// the picture for it is taken late (or not at all). With every core busy a grabber of ordinary
// priority waits hundreds of milliseconds at a time, so the capture process runs ahead of
// ordinary work where the system allows it. Every thread of the process gets it; the grabber's
// helpers (the encoder the grabber hands its pictures to, the lock holders it waits for) would
// otherwise hold it back in turn.
constexpr int kGrabPriority = 1;

std::uint32_t encoder_threads() { return std::max(1u, std::thread::hardware_concurrency() / 2); }

// The priority is set on the main thread first, so that every thread it starts from then on
// inherits it; the threads it had already started (ffmpeg runs while we get to this) are set
// one by one.
bool run_ahead(pid_t pid) {
  sched_param p{};
  p.sched_priority = kGrabPriority;
  if (sched_setscheduler(pid, SCHED_RR, &p) != 0) return false;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const std::string name = task.path().filename().string();
    pid_t tid = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), tid).ec == std::errc() && tid != pid)
      (void)sched_setscheduler(tid, SCHED_RR, &p);
  }
  return true;
}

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
            // Absolute desktop coordinates, as the X screen is one surface. A queue makes ffmpeg
            // grab on a thread of its own, so a busy encoder never holds back the next picture.
            return {"-y", "-f", "x11grab", "-draw_mouse", "0", "-framerate", rate, "-video_size",
                    size_text(r.width, r.height), "-thread_queue_size", std::to_string(grab_queue_frames(fps, r)),
                    "-i", b.display + "+" + std::to_string(r.x) + "," + std::to_string(r.y)};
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
  // The screen's RGB pictures become BT.709 studio-range YUV, as the file is tagged: ffmpeg's
  // own choice would be BT.601, and every player and decoder would show the recording off in
  // colour. The same filter scales when the plan's size differs from the grab's.
  const std::string to_bt709 = "out_color_matrix=bt709:out_range=tv";
  args.emplace_back("-vf");
  if (r.width != plan.width_px || r.height != plan.height_px) {
    args.push_back("scale=" + std::to_string(plan.width_px) + ":" + std::to_string(plan.height_px) +
                   ":flags=bicubic:" + to_bt709);
  } else {
    args.push_back("scale=" + to_bt709);
  }
  // Every picture keeps the time it was grabbed at. Made constant-rate, ffmpeg would place a
  // picture up to a frame or two away from that time (it duplicates and drops against its own
  // count), and a click would show up later in the video than it happened.
  // The encoder counts in milliseconds: in frames, two pictures grabbed within one frame
  // interval (as after a stall) would share a time and one of them be moved.
  args.insert(args.end(), {"-fps_mode", "passthrough", "-enc_time_base:v", "1:1000"});
  // The process runs ahead of ordinary work (see run_ahead): its encoder keeps to half of the
  // cores, so that whatever it has to catch up on leaves the rest of the machine its share.
  args.insert(args.end(), {"-threads", std::to_string(encoder_threads())});
  const std::uint64_t bitrate = ffmpeg::video_bitrate(plan.width_px, plan.height_px, quality);
  const std::string stem = vl_recording::recorder_id(vl_recording::kDisplayChannel, "display");
  for (std::string& a : ffmpeg::video_encoder_args(stem, bitrate, encoder, session)) args.push_back(std::move(a));
  // Each picture lasts until the next one (the last one a frame interval). Left to the muxer,
  // every picture would last one frame interval, and a video with pictures missing (a busy
  // machine) would claim to be shorter than the time it covers.
  const auto bsf = std::find(args.begin(), args.end(), "-bsf:v");
  if (bsf != args.end() && bsf + 1 != args.end()) *(bsf + 1) += ",setts=duration=if(eq(NEXT_PTS\\,NOPTS)\\,DURATION\\,NEXT_PTS-PTS)";
  return args;
}

namespace {

// How a session's ffmpeg ended by itself, if it did. One that does not run (the liveness rule)
// is ended here; one that is only slow, or waits on its disk, runs on.
std::optional<std::string> ended_by_itself(ffmpeg::CaptureProcess& process, const RecordingLog& log) {
  if (auto how = process.ended()) return how;
  const liveness::Verdict verdict = process.write_watch()->look(true);
  if (verdict.state != liveness::State::Hung) return std::nullopt;
  log.error(kComponent, "The capture has hung: " + verdict.why + "; it is ended");
  process.end_hung(verdict.why);
  return process.ended();
}

}  // namespace

struct DisplayRecorder::State {
  State(DisplayPlan p, CaptureBackend b, RecordingLog l) : plan(std::move(p)), backend(std::move(b)), log(std::move(l)) {}
  DisplayPlan plan;
  CaptureBackend backend;
  RecordingLog log;
  double quality = 0.85;
  std::uint32_t fps = 1;
  CaptureRect rect;
  win::CaptureExclusion exclusion;
  bool priority_refused_logged = false;

  struct Running {
    ffmpeg::CaptureProcess process;
    std::shared_ptr<SessionReport> report;
    double first_picture_ms = 0;
    std::filesystem::path playlist;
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
  const std::optional<std::string> choice = vl::env::utf8("VL_WIN_CAPTURE");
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

  auto backend = choose_linux_backend(choice, vl::env::utf8("DISPLAY"), lavfi || ffmpeg::listing_has(ffmpeg::DEVICES_LISTING, "-devices", "x11grab"));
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
                                vl::shortest_number(scale) + " excludedWindows=" + std::to_string(s->exclusion.excluded.size()) +
                                " plan=" + to_text(plan));
  return DisplayRecorder(std::move(s));
}

DisplayRecorder::DisplayRecorder(std::unique_ptr<State> s) : state_(std::move(s)) {}
DisplayRecorder::DisplayRecorder(DisplayRecorder&&) noexcept = default;

DisplayRecorder& DisplayRecorder::operator=(DisplayRecorder&& other) noexcept {
  return take_over(*this, std::move(other));
}

DisplayRecorder::~DisplayRecorder() { shutdown(); }

vl::Result<double, RecordingError> DisplayRecorder::start_session(std::uint64_t session,
                                                                  const std::filesystem::path& folder) {
  State& s = *state_;
  // Progress every 50 ms, on the error output beside the log lines.
  std::vector<std::string> args = {"-loglevel", "level+info", "-nostats", "-progress", "pipe:2", "-stats_period", "0.05"};
  for (std::string& a : display_session_args(s.backend, s.plan, s.rect, s.fps, s.quality, ffmpeg::video_encoder(), session))
    args.push_back(std::move(a));
  auto report = std::make_shared<SessionReport>();
  // Its segments are whole on disk as they close: should we die, it ends at once.
  auto process = ffmpeg::spawn_capture(std::move(args), folder, s.log, std::string(kComponent), false, true,
                                       session_report_watch(report), vl_platform::WhenWeEnd::Kill);
  if (!process) return vl::Err(process.error());
  if (!run_ahead(process->pid()) && !s.priority_refused_logged) {
    s.priority_refused_logged = true;
    s.log.notice(kComponent, "Real-time priority refused: on a busy machine the screen may be grabbed late");
  }
  // A display that went away, or a capture that ended, gives no picture: the start ends at once.
  const auto first_ms = report->wait_first(kFirstPictureWait, [&]() -> std::optional<std::string> {
    if (vl_platform::display_connection_broke()) return "the display went away before its first picture";
    if (auto how = process->ended()) return "display capture ended before its first picture: " + *how;
    return std::nullopt;
  });
  if (!first_ms) {
    std::move(*process).kill();
    return vl::Err(RecordingError::capture(first_ms.error()));
  }
  std::lock_guard lock(s.running_mutex);
  const std::string stem = vl_recording::recorder_id(vl_recording::kDisplayChannel, "display") + "-" + std::to_string(session);
  s.running.emplace(State::Running{std::move(*process), std::move(report), *first_ms, folder / (stem + ".m3u8")});
  return *first_ms;
}

vl::Result<SessionVideo, RecordingError> DisplayRecorder::end_session(std::optional<double> asked) {
  State& s = *state_;
  std::optional<State::Running> running;
  {
    std::lock_guard lock(s.running_mutex);
    running.swap(s.running);
  }
  if (!running) return SessionVideo{};
  const double asked_ms = asked.value_or(process_time_ms());
  // An ffmpeg that ended by itself (a write failed, something killed it) is not waited for:
  // the session's video is what it wrote. Why it ended is the Recorder's watch's to tell.
  std::optional<std::string> ended = ended_by_itself(running->process, s.log);
  // On a busy machine the encoder runs behind the grabber, and stopping drops the pictures that
  // wait for it: the video would end before the session does. So it first catches up, unless
  // it stops running meanwhile (then it has hung, and is ended).
  const auto hung = [&] { return running->process.write_watch()->look(true).state == liveness::State::Hung; };
  if (!ended && !running->report->wait_written(asked_ms - running->first_picture_ms, kCatchUpStall, kCatchUpLimit, hung)) {
    ended = ended_by_itself(running->process, s.log);
    if (!ended)
      s.log.warning(kComponent, "The encoder stopped catching up (nothing written for " +
                                    std::to_string(kCatchUpStall.count()) + " s, or " +
                                    std::to_string(kCatchUpLimit.count()) + " s in all); the video ends early");
  }
  if (ended) s.log.warning(kComponent, "The capture had ended by itself: " + *ended);
  auto stopped = std::move(running->process).stop();
  // A stop that failed (ffmpeg ended with an error, or had to be killed) may have left its
  // closed segments all the same: they are the session's video, and only without any is the
  // session lost.
  const bool stop_failed = !stopped && !ended;
  if (stop_failed) {
    s.log.warning(kComponent, "The capture did not stop cleanly: " + stopped.error().fmt());
    ended = stopped.error().fmt();
  }
  // An ffmpeg that ended by itself wrote no playlist (ffmpeg writes it as it finishes): it is
  // written from the segments it closed, so that what was recorded can be played. One that
  // finished may list a segment a full disk took a write of: the playlist ends before it.
  const bool cut = keep_readable_segments(running->playlist, s.log, kComponent);
  if (stop_failed && !playlist_finished(running->playlist)) {
    std::lock_guard lock(s.error_mutex);
    s.last_error = stopped.error().fmt();
    return vl::Err(std::move(stopped).error());
  }
  // A stop that ffmpeg could act on only late recorded what the user asked not to.
  cut_back_to_the_end_asked(running->playlist, (asked_ms - running->first_picture_ms) / 1000.0, s.log, kComponent);
  // The video runs from its first picture for the length its playlist gives (the segments'
  // durations, as the muxer measured them). Without a playlist: what the running time holds.
  SessionVideo video;
  video.cut_short = ended.has_value() || cut;
  {
    std::lock_guard lock(running->report->mutex);
    if (running->report->frames) video.frames = *running->report->frames;
  }
  const std::optional<double> length_ms = vl_media::listed_length_ms(running->playlist);
  double written_ms = 0;
  {
    std::lock_guard lock(running->report->mutex);
    written_ms = running->report->written_ms;
  }
  video.end_ms = running->first_picture_ms + (length_ms ? *length_ms : ended ? written_ms : asked_ms - running->first_picture_ms);
  if (!video.frames) {
    const double f = double(s.fps) * std::max(0.0, (video.end_ms - running->first_picture_ms) / 1000.0);
    video.frames = f >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(f);
  }
  return video;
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

std::optional<std::string> DisplayRecorder::ended() {
  std::lock_guard lock(state_->running_mutex);
  if (!state_->running) return std::nullopt;
  return ended_by_itself(state_->running->process, state_->log);
}

bool DisplayRecorder::disk_lags() const {
  std::lock_guard lock(state_->running_mutex);
  return state_->running && state_->running->process.write_watch()->disk_lags();
}

std::optional<std::string> DisplayRecorder::last_error() const {
  std::lock_guard lock(state_->error_mutex);
  return state_->last_error;
}

const CaptureBackend& DisplayRecorder::backend() const { return state_->backend; }
const CaptureRect& DisplayRecorder::capture() const { return state_->rect; }
std::vector<std::uint32_t> DisplayRecorder::hidden_windows() const { return state_->exclusion.excluded; }

}  // namespace vl_capture
