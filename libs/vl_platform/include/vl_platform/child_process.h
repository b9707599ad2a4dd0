#pragma once
// Child processes started from argument vectors (never through a shell).
//
// Every pipe end we keep is close-on-exec, so one child never inherits another child's pipe
// (an encoder whose stdin leaked into a decoder would never see end of input). A piped
// standard error is drained on its own thread from the start, so a chatty child cannot block
// on a full error pipe while we read or write its other streams. SIGPIPE is ignored
// process-wide once the first child is spawned: a write to a child that went away returns
// std::errc::broken_pipe instead of killing us.
//
//   vl_platform::Command cmd{"/usr/bin/ffmpeg", {"-i", "in.mp4", ...}};
//   cmd.stdout_mode = vl_platform::Stream::Pipe;
//   auto child = vl_platform::ChildProcess::spawn(cmd);
//
// Each child runs in a process group of its own, so that what a terminal sends to its
// foreground group (Ctrl+C, the terminal closing) reaches only this process, which then ends
// its children in its own order.
//
// A ChildProcess owns its process: when it is destroyed while the process still runs, the
// process is killed and reaped, so nothing is left behind. Nor when this process ends without
// destroying it (a crash, kill -9): each child gets a signal from the system when we end, SIGKILL
// unless its command asks for SIGTERM (a child that needs a clean stop to finish its files) or
// for nothing (a program handed to the desktop, which outlives us).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "vl_core/result.h"

namespace vl_platform {

// What one standard stream of a child is connected to.
enum class Stream { Null, Pipe };

// What becomes of a child when this process ends, however it ends.
enum class WhenWeEnd {
  Kill,         // SIGKILL
  Terminate,    // SIGTERM, once for each of our threads the child passes to as they end:
                // only for a child that takes a repeated signal calmly (not ffmpeg)
  KeepRunning,  // nothing: a program given over to the user (a browser, a relaunch of us)
};

struct Command {
  std::string program;             // a path, or a bare name looked up on PATH
  std::vector<std::string> args;   // arguments after the program name
  Stream stdin_mode = Stream::Null;
  Stream stdout_mode = Stream::Null;
  Stream stderr_mode = Stream::Null;
  // A second input on the child's descriptor 3 (ffmpeg's "pipe:3"), for a child that reads two
  // things it is given late, such as its input list and its filters. Null leaves 3 closed.
  Stream second_input_mode = Stream::Null;
  // With a piped standard error: when set, the drain thread hands every chunk it reads to
  // this sink as it arrives (in place of keeping the text for take_stderr) and destroys the
  // sink once the stream has ended. For children whose error output is a live log.
  std::function<void(std::string_view chunk)> stderr_sink = {};
  // The child's working folder; empty keeps ours.
  std::string working_dir = {};
  WhenWeEnd when_we_end = WhenWeEnd::Kill;
};

// "exit code: N", N in decimal, or in lowercase hex with 0x when the top bit of the 32-bit
// code is set ("exit code: 0xc0000005").
std::string exit_status_text(std::uint32_t code);

class ChildProcess {
 public:
  [[nodiscard]] static vl::Result<ChildProcess, std::error_code> spawn(const Command& command);

  ChildProcess();  // owns no process

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }

  bool has_stdin() const { return stdin_fd_ >= 0; }
  // Writes the whole buffer, resuming after partial and interrupted writes. A child that has
  // closed its input gives std::errc::broken_pipe.
  [[nodiscard]] vl::Result<void, std::error_code> write_stdin(std::span<const std::byte> bytes);
  // The bytes the pipe to the child's standard input holds at most; 0 without one.
  std::size_t stdin_capacity() const;
  // As write_stdin, but the pipe takes in the pages of `bytes` rather than a copy of them: they
  // must stay unchanged until the child has read them, which it has once stdin_capacity() more
  // bytes have been handed over after them, or once it has ended.
  [[nodiscard]] vl::Result<void, std::error_code> lend_stdin(std::span<const std::byte> bytes);
  void close_stdin();
  // The same for the second input, which the child reads on its descriptor 3.
  [[nodiscard]] vl::Result<void, std::error_code> write_second_input(std::span<const std::byte> bytes);
  void close_second_input();

  // Reads what is there, up to bytes.size(); 0 means the child closed its output.
  [[nodiscard]] vl::Result<std::size_t, std::error_code> read_stdout(std::span<std::byte> bytes);
  [[nodiscard]] vl::Result<std::string, std::error_code> read_stdout_to_end();
  void close_stdout();

  // Everything the child wrote to its piped standard error, once the stream has ended (this
  // waits for that). The first call takes the text; later calls return nothing.
  std::string take_stderr();

  // SIGKILL. A child we killed reports exit code 1 from wait().
  void kill();
  // Waits for the child to exit and returns its exit code (a child killed by a signal we did
  // not send reports 128 + the signal number). Later calls return the same code.
  [[nodiscard]] vl::Result<std::uint32_t, std::error_code> wait();
  // wait() without blocking: nothing while the child still runs.
  [[nodiscard]] vl::Result<std::optional<std::uint32_t>, std::error_code> try_wait();

 private:
  struct StderrDrain;
  void release() noexcept;
  void record_status(int status);

  pid_t pid_ = -1;
  bool reaped_ = false;
  bool killed_by_us_ = false;
  std::uint32_t exit_code_ = 0;
  int stdin_fd_ = -1;
  int second_input_fd_ = -1;
  int stdout_fd_ = -1;
  std::unique_ptr<StderrDrain> stderr_;
};

// The outcome of a child run to completion.
struct Completed {
  std::uint32_t exit_code = 0;
  std::string stdout_bytes;
  std::string stderr_bytes;
};

// Runs `command` with standard input from the null device and both output streams captured
// (whatever the command's stream modes say), read at the same time so neither can stall the
// child. Fails only when the child cannot be started, read or waited for.
[[nodiscard]] vl::Result<Completed, std::error_code> run_to_completion(Command command);

// Starts `command` and lets it run on its own: a detached thread reaps it, so the caller never
// waits and no zombie is left, and it keeps running when we end (the command's `when_we_end` is
// not read). Fails only when the child cannot be started.
[[nodiscard]] vl::Result<void, std::error_code> spawn_detached(const Command& command);

}  // namespace vl_platform
