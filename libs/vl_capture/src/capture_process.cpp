/*
 * Starts ffmpeg as a child process, passes its stderr to the log line by line, and ends it by
 * closing its input, by asking it to quit or by killing it. The stderr pump and the process object
 * share the last line ffmpeg wrote, which later explains an exit. A shared watch holds the pid and
 * the start of a pending write under one mutex, so that another thread can judge and kill a stuck
 * ffmpeg while a write blocks. The pid is zeroed there when the child is reaped or about to be,
 * and from then on the watch signals nothing.
 */
#include "vl_capture/capture_process.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "vl_capture/ffmpeg_location.h"
#include "vl_core/shortest_number.h"
#include "vl_core/unicode.h"

namespace vl_capture::ffmpeg {
namespace {

// Made for the log, not for a shell: nothing is quoted, so an argument with a space in it reads as
// two.
std::string joined(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    if (!out.empty()) out.push_back(' ');
    out.append(a);
  }
  return out;
}

constexpr std::uint32_t kInterruptedExit = 255;

RecordingError io_at_ffmpeg(std::error_code ec) { return RecordingError::io_at("ffmpeg", ec); }

}  // namespace

// Text after the last newline is still held in pending_, and a dying process often leaves its
// reason there, so it is emitted here.
StderrPump::~StderrPump() {
  if (!pending_.empty()) emit(pending_);
}

// Chunks break anywhere, so an unfinished line waits in pending_ for the next call: "a\r\nb" emits
// "a" and holds "b". The '\r' is dropped after the pieces are joined, which also covers a "\r" and
// "\n" that arrive in separate chunks.
void StderrPump::feed(std::string_view chunk) {
  for (;;) {
    const std::size_t end = chunk.find('\n');
    if (end == std::string_view::npos) {
      pending_.append(chunk);
      return;
    }
    pending_.append(chunk.substr(0, end));
    chunk.remove_prefix(end + 1);
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    emit(pending_);
    pending_.clear();
  }
}

// The watch sees the raw bytes first; a line it claims by returning true is neither logged nor
// kept as the last line.
void StderrPump::emit(std::string_view line) {
  if (watch_ && watch_(line)) return;
  std::string text = vl::unicode::to_valid_utf8(line);
  // A warning tagged as such (a session's ffmpeg tags its lines by level) tells nothing of why
  // it ended: only the other lines are kept as its last word.
  if (last_line_ && !text.empty() && text.find("[warning] ") == std::string::npos) last_line_->set(text);
  log_.warning(component_, "ffmpeg: " + text);
}

vl::Result<CaptureProcess, RecordingError> spawn_capture_from(vl_platform::Command base, std::vector<std::string> args,
                                                              const std::filesystem::path& working_folder,
                                                              RecordingLog log, std::string component,
                                                              bool capture_stdout, bool accepts_commands,
                                                              LineWatch watch, vl_platform::WhenWeEnd when_we_end) {
  // Goes in ahead of the caller's arguments. Stdin is a pipe in either case, because media may be
  // written to it and closing it is how wait_for_exit ends the process.
  if (!accepts_commands) base.args.emplace_back("-nostdin");
  log.debug(component, "Spawning ffmpeg " + joined(args));
  base.args.insert(base.args.end(), args.begin(), args.end());
  base.working_dir = working_folder.string();
  base.stdin_mode = vl_platform::Stream::Pipe;
  base.stdout_mode = capture_stdout ? vl_platform::Stream::Pipe : vl_platform::Stream::Null;
  base.stderr_mode = vl_platform::Stream::Pipe;
  base.when_we_end = when_we_end;
  // Shared by the pump, which sets it, and the CaptureProcess, which reads it in ended() after the
  // pump has been joined.
  auto last_line = std::make_shared<LastLine>();
  RecordingLog pump_log = log;
  auto pump = std::make_shared<StderrPump>(std::move(log), component, std::move(watch), last_line);
  base.stderr_sink = [pump = std::move(pump)](std::string_view chunk) { pump->feed(chunk); };
  auto child = vl_platform::ChildProcess::spawn(base);
  if (!child) return vl::Err(io_at_ffmpeg(child.error()));
  return CaptureProcess(std::move(*child), std::move(component), std::move(last_line), pump_log);
}

vl::Result<CaptureProcess, RecordingError> spawn_capture(std::vector<std::string> args,
                                                         const std::filesystem::path& working_folder, RecordingLog log,
                                                         std::string component, bool capture_stdout,
                                                         bool accepts_commands, LineWatch watch,
                                                         vl_platform::WhenWeEnd when_we_end) {
  auto base = ffmpeg_command();
  if (!base) return vl::Err(base.error());  // the log copy goes with `log`
  return spawn_capture_from(std::move(*base), std::move(args), working_folder, std::move(log), std::move(component),
                            capture_stdout, accepts_commands, std::move(watch), when_we_end);
}

vl::Result<CaptureProcess, RecordingError> spawn_capture_reader(std::vector<std::string> args,
                                                                const std::filesystem::path& working_folder,
                                                                RecordingLog log, std::string component) {
  return spawn_capture(std::move(args), working_folder, std::move(log), std::move(component), true, false);
}

vl::Result<void, RecordingError> CaptureProcess::outcome(std::uint32_t code) const {
  if (code == 0) return {};
  return vl::Err(RecordingError::capture(component_ + ": ffmpeg exited with " + vl_platform::exit_status_text(code)));
}

// Empty when no write is under way, which differs from a write that has just begun and gives a
// duration near zero.
std::optional<std::chrono::steady_clock::duration> WriteWatch::waiting_for() const {
  std::lock_guard lock(mutex_);
  if (!writing_since_) return std::nullopt;
  return std::chrono::steady_clock::now() - *writing_since_;
}

// Judges from the child's activity whether it has stopped, and kills it under the same lock if so.
// A write still pending counts as a producer, since ffmpeg then has input to take. Once a reason
// is stored, later calls repeat that verdict without reading the process again.
liveness::Verdict WriteWatch::look(bool producer) {
  std::lock_guard lock(mutex_);
  if (hung_) return {liveness::State::Hung, {}, *hung_};
  // One that has ended is running as far as the rule goes: its owner tells how it ended.
  const std::optional<liveness::Activity> seen = pid_ > 0 ? liveness::read_activity(pid_) : std::nullopt;
  const liveness::Verdict verdict =
      seen ? judge_.look(*seen, std::chrono::steady_clock::now(), producer || writing_since_) : liveness::Verdict{};
  const bool waiting = verdict.state == liveness::State::WaitingOnDisk;
  // Keeps the longest wait of the current stall, which the warning gives to a tenth of a second:
  // 12.34 becomes 123.4, then 123, then 12.3.
  if (waiting) disk_waited_ = std::max(disk_waited_, verdict.lasted);
  // Told once the wait is over: the log is on that disk, and a line written while it stalls
  // would hold the caller (the interface) for as long.
  if (!waiting && disk_lags_ && log_)
    log_->warning(component_, "The disk did not keep up: ffmpeg waited on it for " +
                                  vl::shortest_number(std::round(std::chrono::duration<double>(disk_waited_).count() * 10) / 10) +
                                  " s, and went on");
  // True only during a stall that has reached the limit. The first look after the stall finds it
  // still set, logs the warning, then clears it and the longest wait, so one stall gives one line.
  disk_lags_ = waiting && disk_waited_ >= liveness::kSlowDiskLimit;
  if (!waiting && !disk_lags_) disk_waited_ = {};
  if (verdict.state == liveness::State::Hung) end_hung_locked(verdict.why);
  return verdict;
}

bool WriteWatch::disk_lags() const {
  std::lock_guard lock(mutex_);
  return disk_lags_;
}

void WriteWatch::end_hung(std::string why) {
  std::lock_guard lock(mutex_);
  end_hung_locked(std::move(why));
}

// Needs mutex_ held by the caller. The first reason stays, and a pid of 0 means the child is
// reaped or being reaped, so no signal is sent.
void WriteWatch::end_hung_locked(std::string why) {
  if (hung_ || pid_ <= 0) return;
  hung_ = std::move(why);
  ::kill(pid_, SIGKILL);
}

std::optional<std::string> WriteWatch::hung() const {
  std::lock_guard lock(mutex_);
  return hung_;
}

CaptureProcess::CaptureProcess(vl_platform::ChildProcess child, std::string component,
                               std::shared_ptr<LastLine> last_line, RecordingLog log)
    : child_(std::move(child)), component_(std::move(component)), last_line_(std::move(last_line)),
      watch_(std::make_shared<WriteWatch>()) {
  // The watch keeps its own copy of the pid, so that whoever shares it can signal the child
  // without touching child_.
  watch_->pid_ = child_.pid();
  watch_->log_ = std::move(log);
  watch_->component_ = component_;
}

std::optional<RecordingError> CaptureProcess::ended_as_hung() const {
  const std::optional<std::string> why = watch_->hung();
  if (!why) return std::nullopt;
  return RecordingError::capture(component_ + ": " + *why);
}

// The lock covers the time stamp but not the write, which can block while ffmpeg reads nothing.
// Holding it throughout would stop look() and end_hung() from getting in to kill the child, and
// that kill is what closes the reading end of the pipe and frees the writer.
vl::Result<void, std::error_code> CaptureProcess::write_stdin(std::span<const std::byte> bytes) {
  {
    std::lock_guard lock(watch_->mutex_);
    watch_->writing_since_ = std::chrono::steady_clock::now();
  }
  auto written = child_.write_stdin(bytes);
  std::lock_guard lock(watch_->mutex_);
  watch_->writing_since_.reset();
  return written;
}

// Reaping and clearing the pid happen under one lock: once the child is reaped the system may give
// its id to another process, and a kill from another thread must not reach that one. A failed poll
// clears it too, as the child's state is then unknown.
vl::Result<std::optional<std::uint32_t>, std::error_code> CaptureProcess::poll() {
  std::lock_guard lock(watch_->mutex_);
  auto polled = child_.try_wait();
  if (!polled || *polled) watch_->pid_ = 0;
  return polled;
}

// The lock is released before the wait, so other users of the watch are not held up while the
// process goes away.
vl::Result<std::uint32_t, std::error_code> CaptureProcess::reap_killed() {
  {
    std::lock_guard lock(watch_->mutex_);
    watch_->pid_ = 0;  // it ends by our kill: nobody signals it from now on
  }
  return child_.wait();
}

CaptureProcess::~CaptureProcess() { retire_watch(); }

CaptureProcess& CaptureProcess::operator=(CaptureProcess&& other) noexcept {
  if (this == &other) return *this;
  // Runs before child_ is replaced, while watch_ still belongs to the old child; another holder of
  // that watch then finds no pid to signal.
  retire_watch();
  child_ = std::move(other.child_);
  component_ = std::move(other.component_);
  last_line_ = std::move(other.last_line_);
  watch_ = std::move(other.watch_);
  return *this;
}

void CaptureProcess::retire_watch() noexcept {
  // A moved-from object has no watch left, and its destructor still comes through here.
  if (!watch_) return;
  std::lock_guard lock(watch_->mutex_);
  watch_->pid_ = 0;  // the child goes with us, reaped
}

// Empty while ffmpeg runs. A stored hung reason is looked for first, because the exit status of a
// killed process would only tell of the kill.
std::optional<std::string> CaptureProcess::ended() {
  std::optional<std::string> hung;
  {
    std::lock_guard lock(watch_->mutex_);
    hung = watch_->hung_;
  }
  if (hung) {
    (void)reap_killed();  // killed already: this returns at once
    join_pump();
    return hung;
  }
  auto polled = poll();
  if (!polled) return "ffmpeg could not be watched: " + polled.error().message();
  if (!*polled) return std::nullopt;
  join_pump();  // the stream has ended with the process: its last line is in
  std::string text = "ffmpeg exited with " + vl_platform::exit_status_text(**polled);
  if (const std::string line = last_line_ ? last_line_->get() : std::string(); !line.empty()) text += ": " + line;
  return text;
}

// Checks before it looks at the clock, so a limit of zero still gives one check.
std::optional<std::string> CaptureProcess::ended_within(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (auto how = ended()) return how;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void CaptureProcess::end_hung(std::string why) {
  watch_->end_hung(std::move(why));
  (void)reap_killed();
  join_pump();
}

void CaptureProcess::kill() && {
  child_.close_stdin();
  child_.kill();
  (void)reap_killed();
  join_pump();
}

// Closing stdin tells an ffmpeg that reads its media from the pipe that the input is over, so it
// can finish the file. One that outlasts the limit is killed and reported as an error, whatever
// its exit code.
vl::Result<void, RecordingError> CaptureProcess::wait_for_exit(std::chrono::milliseconds limit) && {
  child_.close_stdin();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto polled = poll();
    if (!polled) return vl::Err(io_at_ffmpeg(polled.error()));  // the pump ends by itself
    if (*polled) {
      join_pump();
      // Asked before the exit code is read, so that a kill by the watch is reported with its
      // reason.
      if (auto hung = ended_as_hung()) return vl::Err(std::move(*hung));
      return outcome(**polled);
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    (void)watch_->look(true);  // one that has stopped is killed, and reaped at the next poll
    std::this_thread::sleep_for(kStopPoll);
  }
  child_.kill();
  auto code = reap_killed();
  join_pump();
  if (!code) return vl::Err(io_at_ffmpeg(code.error()));
  return vl::Err(RecordingError::capture(component_ + ": ffmpeg did not end within " +
                                         std::to_string(limit.count() / 1000) + " s after its input closed"));
}

// Asks twice, by "q" on stdin and by SIGINT, then polls until the limit and kills. Stdin stays
// open until the process has ended, unlike in wait_for_exit. Exit code 255 counts as success only
// if the interrupt was really sent.
vl::Result<void, RecordingError> CaptureProcess::stop(std::chrono::milliseconds limit) && {
  if (child_.has_stdin()) {
    static constexpr char kQuit[] = "q\n";
    (void)child_.write_stdin(std::as_bytes(std::span(kQuit, 2)));
  }
  // A process that has ended and been reaped is not signalled: its id may be another's now.
  bool interrupted = false;
  {
    // poll() reaps under this same lock, so no other thread can reap the child between try_wait
    // and the signal.
    std::lock_guard lock(watch_->mutex_);
    auto already = child_.try_wait();
    if (!already || *already) watch_->pid_ = 0;
    interrupted = already && !*already && ::kill(child_.pid(), SIGINT) == 0;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::uint32_t code = 0;
  for (;;) {
    auto polled = poll();
    if (!polled) return vl::Err(io_at_ffmpeg(polled.error()));
    if (*polled) {
      code = **polled;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      child_.kill();
      auto waited = reap_killed();
      if (!waited) return vl::Err(io_at_ffmpeg(waited.error()));
      code = *waited;
      break;
    }
    (void)watch_->look(true);
    std::this_thread::sleep_for(kStopPoll);
  }
  child_.close_stdin();
  join_pump();
  if (auto hung = ended_as_hung()) return vl::Err(std::move(*hung));
  // ffmpeg ends with 255 after an interrupt it handled by finishing its output.
  if (interrupted && code == kInterruptedExit) code = 0;
  return outcome(code);
}

}  // namespace vl_capture::ffmpeg
