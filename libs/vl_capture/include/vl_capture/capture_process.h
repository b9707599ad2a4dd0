#pragma once
// Capture programs (ffmpeg) run as child processes of the recording engine.
//
// A CaptureProcess owns the child, its standard input and (when asked for) its standard
// output. Its standard error belongs to a pump thread that writes every line to the
// recording log as the warning "ffmpeg: <line>" under the owner's component. It ends in one
// of three ways, each of which joins the pump so that all of ffmpeg's output is logged first:
//   kill()          - terminate at once (the camera reader);
//   wait_for_exit() - close its input and wait for it to finish encoding (bounded);
//   stop()          - send ffmpeg's keyboard command "q" and wait up to 8 s (display capture).
//   Both waits end at once a process that does not run (see WriteWatch::look): a stopped
//   ffmpeg never finishes, and a Stop must not wait for it.
//                     ffmpeg reads its keyboard only every 100 ms, so stop() also interrupts
//                     it (SIGINT), which ends the capture after the picture it is reading and
//                     still finishes the output; a session's video then ends within a frame
//                     of the moment it was asked to.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "vl_capture/locked_value.h"
#include "vl_capture/process_liveness.h"
#include "vl_capture/recording_error.h"
#include "vl_capture/recording_log.h"
#include "vl_core/result.h"
#include "vl_platform/child_process.h"

namespace vl_capture::ffmpeg {

// How long stop() waits after "q" before it terminates the process.
inline constexpr std::chrono::milliseconds kStopWait{8000};
inline constexpr std::chrono::milliseconds kStopPoll{20};
// How long a write that failed waits for ffmpeg's end, which says why better than the pipe does.
inline constexpr std::chrono::milliseconds kEndingWait{1000};
// How long wait_for_exit() waits for an encoder whose input has been closed before it
// terminates it: a stuck encoder must not hang the interface thread.
inline constexpr std::chrono::milliseconds kExitWait{30000};

// Sees each line of ffmpeg's error output first; true takes the line, which is then not logged.
using LineWatch = std::function<bool(std::string_view line)>;

// The newest line of ffmpeg's error output that was logged (the watch did not take it) and is
// not tagged as a warning: what it said last when it ends on its own, such as "No space left
// on device".
using LastLine = LockedValue<std::string>;

// What another thread may see of a process: whether it runs (the liveness rule of
// process_liveness.h), how long a write to it has waited, and a way to end it as hung while its
// owner has not reaped it (the owner reaps only under this lock, so the id signalled is never
// another process's).
class WriteWatch {
 public:
  // How long the write under way has waited; none while no write waits.
  std::optional<std::chrono::steady_clock::duration> waiting_for() const;
  // Judges the process by the liveness rule and ends it as hung (end_hung) when it does not
  // run. A `producer` always owes work; any other process only while a write to it waits. A
  // wait on the disk that went on for long is logged once it is over: the disk did not keep up.
  liveness::Verdict look(bool producer);
  // Whether the process waits on its disk for longer than liveness::kSlowDiskLimit now.
  bool disk_lags() const;
  // SIGKILL (which ends a stopped process too), once; the owner's ended() then says `why`.
  void end_hung(std::string why);
  // Why it was ended as hung, if it was.
  std::optional<std::string> hung() const;

 private:
  friend class CaptureProcess;
  void end_hung_locked(std::string why);
  mutable std::mutex mutex_;
  pid_t pid_ = 0;  // 0 once reaped
  std::optional<std::chrono::steady_clock::time_point> writing_since_;
  std::optional<std::string> hung_;
  liveness::Judge judge_;
  bool disk_lags_ = false;
  std::chrono::steady_clock::duration disk_waited_{};  // the longest look of the wait under way
  std::optional<RecordingLog> log_;
  std::string component_;
};

class CaptureProcess {
 public:
  CaptureProcess(CaptureProcess&&) noexcept = default;
  CaptureProcess& operator=(CaptureProcess&& other) noexcept;
  ~CaptureProcess();

  pid_t pid() const { return child_.pid(); }

  // Waits while the pipe is full: a process that has stopped reading holds it for ever, unless
  // another thread ends it through write_watch().
  [[nodiscard]] vl::Result<void, std::error_code> write_stdin(std::span<const std::byte> bytes);
  const std::shared_ptr<WriteWatch>& write_watch() const { return watch_; }
  [[nodiscard]] vl::Result<std::size_t, std::error_code> read_stdout(std::span<std::byte> bytes) {
    return child_.read_stdout(bytes);
  }

  // Nothing while ffmpeg runs; once it has ended without being asked to (it failed to write,
  // or something killed it): how, with its last logged line ("ffmpeg exited with exit code:
  // 1: ... No space left on device"). Never blocks for long: the error output of a process
  // that has ended is read to its end first, so the line is its last.
  std::optional<std::string> ended();
  // As ended(), waiting up to `limit` for it to end: a write to it that failed on a broken pipe
  // comes as it ends, a moment before its end can be read.
  std::optional<std::string> ended_within(std::chrono::milliseconds limit);
  // Ends a process that stopped delivering (see WriteWatch::end_hung) and reaps it; from then
  // on ended() says `why`. The process stays to be consumed as before.
  void end_hung(std::string why);

  // Each ending operation consumes the process.
  void kill() &&;
  [[nodiscard]] vl::Result<void, RecordingError> wait_for_exit(std::chrono::milliseconds limit = kExitWait) &&;
  [[nodiscard]] vl::Result<void, RecordingError> stop(std::chrono::milliseconds limit = kStopWait) &&;

 private:
  friend vl::Result<CaptureProcess, RecordingError> spawn_capture_from(vl_platform::Command, std::vector<std::string>,
                                                                       const std::filesystem::path&, RecordingLog,
                                                                       std::string, bool, bool, LineWatch,
                                                                       vl_platform::WhenWeEnd);
  CaptureProcess(vl_platform::ChildProcess child, std::string component, std::shared_ptr<LastLine> last_line,
                 RecordingLog log);
  vl::Result<void, RecordingError> outcome(std::uint32_t code) const;
  // The error of a wait that ended the process as hung, once it has been reaped.
  std::optional<RecordingError> ended_as_hung() const;
  void join_pump() { (void)child_.take_stderr(); }
  // try_wait under the watch's lock; a process reaped is no longer the watch's to signal.
  vl::Result<std::optional<std::uint32_t>, std::error_code> poll();
  // The blocking wait after a kill of our own.
  vl::Result<std::uint32_t, std::error_code> reap_killed();
  // The watch may signal the child no more: it goes with this owner.
  void retire_watch() noexcept;

  vl_platform::ChildProcess child_;
  std::string component_;
  std::shared_ptr<LastLine> last_line_;
  std::shared_ptr<WriteWatch> watch_;
};

// Starts `args` after ffmpeg's base command (see ffmpeg_command), with "-nostdin" first
// unless the process takes keyboard commands, in `working_folder`. Should we die without
// stopping it, it gets `when_we_end`'s signal, SIGKILL unless asked otherwise. Every output of
// ours is whole on disk at every moment (the HLS segments, the sound's fragments) or ours to
// read (the camera's pictures), so nothing is lost by it. SIGTERM would come once for each of
// our threads the child passes to as we go. From the second on, ffmpeg gives up every write it
// has begun, its files left empty; at the fourth it exits inside its signal handler, which can
// wait for ever on the allocator's lock its own cleanup held, a process left behind for good.
[[nodiscard]] vl::Result<CaptureProcess, RecordingError> spawn_capture(
    std::vector<std::string> args, const std::filesystem::path& working_folder, RecordingLog log, std::string component,
    bool capture_stdout, bool accepts_commands, LineWatch watch = {},
    vl_platform::WhenWeEnd when_we_end = vl_platform::WhenWeEnd::Kill);

// spawn_capture with standard output captured and no keyboard commands (the camera reader).
[[nodiscard]] vl::Result<CaptureProcess, RecordingError> spawn_capture_reader(
    std::vector<std::string> args, const std::filesystem::path& working_folder, RecordingLog log,
    std::string component);

// spawn_capture over a given base command in place of the located ffmpeg.
[[nodiscard]] vl::Result<CaptureProcess, RecordingError> spawn_capture_from(
    vl_platform::Command base, std::vector<std::string> args, const std::filesystem::path& working_folder,
    RecordingLog log, std::string component, bool capture_stdout, bool accepts_commands, LineWatch watch = {},
    vl_platform::WhenWeEnd when_we_end = vl_platform::WhenWeEnd::Kill);

// Splits ffmpeg's error output into lines (line feed, and a carriage return before it,
// removed) and logs each as "ffmpeg: <line>". Bytes that are not UTF-8 are shown as U+FFFD
// and the draining goes on, so ffmpeg never writes into a closed pipe. A last line without a
// line feed is logged when the pump is destroyed.
class StderrPump {
 public:
  StderrPump(RecordingLog log, std::string component, LineWatch watch = {},
             std::shared_ptr<LastLine> last_line = nullptr)
      : log_(std::move(log)),
        component_(std::move(component)),
        watch_(std::move(watch)),
        last_line_(std::move(last_line)) {}
  StderrPump(const StderrPump&) = delete;
  StderrPump& operator=(const StderrPump&) = delete;
  ~StderrPump();
  void feed(std::string_view chunk);

 private:
  void emit(std::string_view line);
  RecordingLog log_;
  std::string component_;
  LineWatch watch_;
  std::shared_ptr<LastLine> last_line_;
  std::string pending_;
};

}  // namespace vl_capture::ffmpeg
