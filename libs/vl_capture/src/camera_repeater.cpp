#include "vl_capture/camera_repeater.h"

#include <chrono>

#include "vl_capture/capture_process.h"
#include "vl_capture/recorder_thread.h"
#include "vl_capture/session_playlist.h"
#include "vl_capture/video_encoder.h"
#include "vl_recording/file_names.h"
#include "vl_core/overloaded.h"

namespace vl_capture {

namespace {

constexpr std::string_view kRepeaterComponent = "CameraRecorder";
constexpr std::string_view kRepeaterStopped = "camera repeater stopped";
constexpr auto kFrameInterval = std::chrono::nanoseconds(33333333);

struct RepeaterState {
  Receiver<CameraRepeater::Command> commands;
  std::string stem;
  std::shared_ptr<CameraFrameSlot> slot;
  std::uint32_t width = 0, height = 0;
  std::uint64_t bitrate = 0;
  std::string encoder;
  RecordingLog log;
  std::shared_ptr<FailureSlot> failure;
  std::shared_ptr<EncoderWatch> encoder_watch;

  struct Running {
    ffmpeg::CaptureProcess process;
    std::chrono::steady_clock::time_point started;
    std::filesystem::path playlist;
  };
  std::optional<Running> running;
  std::uint64_t frames = 0;   // the session's ticks
  std::uint64_t written = 0;  // the pictures written in them
  bool failed = false;
  bool held = false;  // the session's end is coming: ticks only as end_session asks
  Sender<std::monostate> alive = {};  // held while the thread runs
};

void tick(RepeaterState& s) {
  // A camera whose stream ended gives no more pictures: its last one is not repeated, from the
  // stream's end on, not only once its ffmpeg's end is known.
  if (!s.failed && !s.slot->pictures_ended()) {
    if (Picture picture = s.slot->latest()) {
      auto written = s.running->process.write_stdin(std::as_bytes(std::span(*picture)));
      if (!written) {
        const std::string error = RecordingError::io_at("ffmpeg stdin", written.error()).fmt();
        s.log.error(kRepeaterComponent, "Frame write failed: " + error);
        // A write fails when ffmpeg has gone: how it ended tells why, better than the pipe does.
        s.failure->set(s.running->process.ended_within(ffmpeg::kEndingWait).value_or(error));
        s.failed = true;
      } else {
        ++s.written;
      }
    }
  }
  ++s.frames;
}

std::vector<std::string> session_args(const RepeaterState& s, std::uint64_t session) {
  std::vector<std::string> args = {"-y", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size",
                                   std::to_string(s.width) + "x" + std::to_string(s.height), "-framerate", "30",
                                   "-i", "pipe:0"};
  for (std::string& a : ffmpeg::video_encoder_args(s.stem, s.bitrate, s.encoder, session)) args.push_back(std::move(a));
  return args;
}

// Handles one command; false on stop.
bool handle(RepeaterState& s, CameraRepeater::Command& command) {
  return std::visit(
      vl::Overloaded{
          [&](CameraRepeater::StartSession& c) {
            if (s.running) {
              (void)std::move(s.running->process).wait_for_exit();
              s.running.reset();
            }
            s.log.notice(kRepeaterComponent, "Starting video session " + std::to_string(c.session) +
                                         ". file=" + vl_recording::session_file_name(s.stem, c.session, "m3u8"));
            // Its segments are whole on disk as they close: should we die, it ends at once.
            auto process = ffmpeg::spawn_capture(session_args(s, c.session), c.folder, s.log, std::string(kRepeaterComponent),
                                                 false, false, {}, vl_platform::WhenWeEnd::Kill);
            if (!process) {
              c.reply.send(vl::Err(process.error()));
              return true;
            }
            s.encoder_watch->set(process->write_watch());
            s.running.emplace(RepeaterState::Running{std::move(*process), c.at,
                                                     c.folder / vl_recording::session_file_name(s.stem, c.session, "m3u8")});
            s.frames = 0;
            s.written = 0;
            s.held = false;
            s.failed = false;
            s.failure->set(std::nullopt);
            c.reply.send(Reply<void>{});
            return true;
          },
          [&](CameraRepeater::EndSession& c) {
            if (!s.running) {
              c.reply.send(std::uint64_t{0});
              return true;
            }
            // A thread that ran late still owes the ticks due before the end.
            while (s.running->started + kFrameInterval * static_cast<std::int64_t>(s.frames) <= c.at) tick(s);
            RepeaterState::Running running = std::move(*s.running);
            s.running.reset();
            // An ffmpeg that ended by itself (something killed it, a write failed) is no failure
            // of the session: its video is what it wrote, and why it ended is the Recorder's
            // watch's to tell. It wrote no playlist (ffmpeg writes it as it finishes), so one is
            // written from the segments it closed.
            const std::optional<std::string> ended = running.process.ended();
            auto done = std::move(running.process).wait_for_exit();
            if (ended) s.log.warning(kRepeaterComponent, "The camera's ffmpeg had ended by itself: " + *ended);
            if (!ended && !done) {
              c.reply.send(vl::Err(std::move(done).error()));
              return true;
            }
            // A segment a full disk took a write of ends the video before it.
            keep_readable_segments(running.playlist, s.log, kRepeaterComponent);
            // Pictures written past the end asked (an encoder that a stalled disk held back
            // while they were due) are cut off.
            cut_back_to_the_end_asked(running.playlist, std::chrono::duration<double>(c.at - running.started).count(),
                                      s.log, kRepeaterComponent);
            c.reply.send(s.written);
            return true;
          },
          [&](CameraRepeater::Hold&) {
            s.held = true;
            return true;
          },
          [&](CameraRepeater::Stop&) { return false; },
      },
      command);
}

void run(RepeaterState s) {
  for (;;) {
    std::optional<CameraRepeater::Command> command;
    bool closed = false;
    if (!s.running || s.held) {
      command = s.commands.recv();
      closed = !command;
    } else {
      const auto deadline = s.running->started + kFrameInterval * static_cast<std::int64_t>(s.frames);
      // Late: only a look at the queue, then the due frames go out back to back.
      command = s.commands.recv_until(std::max(deadline, std::chrono::steady_clock::now()), closed);
    }
    if (closed) break;
    if (command) {
      if (!handle(s, *command)) break;
      continue;
    }
    tick(s);
  }
  if (s.running) (void)std::move(s.running->process).wait_for_exit();
}

}  // namespace

vl::Result<CameraRepeater, RecordingError> CameraRepeater::start(std::shared_ptr<CameraRecorder> camera,
                                                                 std::uint64_t channel, double quality,
                                                                 RecordingLog log) {
  CameraRepeater r;
  r.stem_ = vl_recording::recorder_id(channel, "camera");
  const std::uint64_t bitrate = ffmpeg::video_bitrate(camera->width(), camera->height(), quality);
  log.notice(kRepeaterComponent, "Camera channel " + r.stem_ + ". device=" + camera->device_name() + " size=" +
                             std::to_string(camera->width()) + "x" + std::to_string(camera->height()) +
                             " bitrate=" + std::to_string(bitrate));
  auto [tx, rx] = vl_capture::channel<Command>();
  r.failure_ = std::make_shared<FailureSlot>();
  r.encoder_ = std::make_shared<EncoderWatch>();
  RepeaterState state{std::move(rx), r.stem_, camera->slot(), camera->width(), camera->height(), bitrate,
                      std::string(ffmpeg::video_encoder()), std::move(log), r.failure_, r.encoder_, std::nullopt,
                      0, 0, false, false};
  LifeLine life = LifeLine::make();
  state.alive = std::move(life.alive);
  r.ended_ = std::move(life.ended);
  auto thread = try_spawn_named("vl-camera-repeater", [state = std::move(state)]() mutable { run(std::move(state)); });
  if (!thread) return vl::Err(std::move(thread).error());
  r.thread_ = std::move(*thread);
  r.commands_ = std::move(tx);
  r.camera_ = std::move(camera);
  return r;
}

vl::Result<void, RecordingError> CameraRepeater::start_session(std::uint64_t session,
                                                               const std::filesystem::path& folder, Clock::time_point at) {
  return request<void>(commands_, std::string(kRepeaterStopped), [&](ReplySender<void> reply) {
    return Command{StartSession{std::move(reply), session, folder, at}};
  });
}

vl::Result<std::uint64_t, RecordingError> CameraRepeater::end_session(Clock::time_point at) {
  return send_request<std::uint64_t>(commands_, std::string(kRepeaterStopped),
                                     [at](ReplySender<std::uint64_t> reply) { return Command{EndSession{std::move(reply), at}}; })
      .wait_looking([this] { (void)failure(); }, kLookEvery);
}

void CameraRepeater::hold_session() { (void)commands_.send(Command{Hold{}}); }

std::optional<std::string> CameraRepeater::failure() const {
  // An encoder or a capture that does not run is ended (the liveness rule): the encoder's write
  // then fails and its thread tells why, the capture's stream ends and its reader tells why.
  if (const std::shared_ptr<ffmpeg::WriteWatch> writes = encoder_ ? encoder_->get() : nullptr) {
    if (const auto verdict = writes->look(false); verdict.state == liveness::State::Hung) return verdict.why;
  }
  if (auto why = failure_ ? failure_->get() : std::nullopt) return why;
  if (camera_ && camera_->slot()) {
    if (auto why = camera_->slot()->stream_end()) return "its capture ended: " + *why;
    if (const auto verdict = camera_->look(); verdict.state == liveness::State::Hung)
      return "its capture ended: " + verdict.why;
  }
  return std::nullopt;
}

bool CameraRepeater::disk_lags() const {
  const std::shared_ptr<ffmpeg::WriteWatch> writes = encoder_ ? encoder_->get() : nullptr;
  return writes && writes->disk_lags();
}

void CameraRepeater::stop() {
  (void)commands_.send(Command{Stop{}});
  join_looking(thread_, ended_, [this] { (void)failure(); }, kLookEvery);
}

}  // namespace vl_capture
