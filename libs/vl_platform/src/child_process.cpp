/*
 * Starts a child process with pipes on its standard streams and an optional second input, then
 * moves data, ends it and collects its exit code. spawn() makes the pipes and a plan of raw
 * pointers, lets the spawner start the program, and hands our pipe ends to a ChildProcess, which
 * owns them and the pid until release(). Standard error is drained on a separate thread, so a
 * caller may read standard output to its end first. wait() and try_wait() reap the child through
 * record_status(), after which the pid is not used again.
 */
#include "vl_platform/child_process.h"

#include "spawner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <iterator>
#include <utility>

extern char** environ;

namespace vl_platform {
namespace {

// Call it straight after the failed call, before another one can overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// The setting holds for the whole process. Without it, a write to a child that has closed its
// input would end us by signal instead of failing with EPIPE.
void ignore_sigpipe_once() {
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// Leaves -1 behind, so closing the same descriptor variable twice does nothing.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Both ends close-on-exec: only the end dup2'ed onto 0, 1 or 2 reaches the child.
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    close_fd(read);
    close_fd(write);
  }
};

// Frames of video are megabytes: a larger pipe moves one in a few reads and writes instead of
// a hundred 64 KiB ones. Best effort; the system's limit may refuse it.
constexpr int kDataPipeBytes = 1 << 20;

std::error_code make_pipe(Pipe& p, bool carries_data) {
  int fds[2];
  // The close-on-exec flag is set as the pipe is made, so a child started meanwhile on another
  // thread cannot inherit an end. A stray copy of a write end would keep the reader from seeing
  // the end of the stream.
  if (::pipe2(fds, O_CLOEXEC) != 0) return last_error();
  p.read = fds[0];
  p.write = fds[1];
  if (carries_data) (void)::fcntl(p.write, F_SETPIPE_SZ, kDataPipeBytes);
  return {};
}

// The signal the system sends each child when we end, by WhenWeEnd.
constexpr int kDeathSignal[] = {SIGKILL, SIGTERM, 0};
// Ties the table to the enum: KeepRunning must be its last value, at index 2, where 0 stands for
// no signal.
static_assert(std::size(kDeathSignal) == static_cast<std::size_t>(WhenWeEnd::KeepRunning) + 1);

// Writes the whole buffer, resuming after partial and interrupted writes.
vl::Result<void, std::error_code> write_all(int fd, std::span<const std::byte> bytes) {
  // A closed descriptor is an error even for an empty buffer; an open one accepts an empty buffer
  // without a write.
  if (fd < 0) return vl::Err(std::make_error_code(std::errc::bad_file_descriptor));
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return vl::Err(last_error());  // EPIPE once the child has closed its input
    }
    if (n == 0) return vl::Err(std::make_error_code(std::errc::io_error));
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

// A read error other than EINTR ends the text like the end of the stream, and what was read so far
// is returned.
std::string read_fd_to_end(int fd) {
  std::string out;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return out;
    }
  }
}

}  // namespace

// Reads the child's standard error on its own thread until the stream ends.
struct ChildProcess::StderrDrain {
  int fd = -1;
  std::string text;
  std::thread thread;
  bool taken = false;

  // The thread captures `this`, so the drain must stay at one address; ChildProcess holds it by
  // pointer and can still be moved. With a sink, the pieces go there on the drain's thread, cut
  // wherever a read ended, and `text` stays empty.
  explicit StderrDrain(int read_fd, std::function<void(std::string_view)> sink) : fd(read_fd) {
    if (!sink) {
      thread = std::thread([this] { text = read_fd_to_end(fd); });
      return;
    }
    thread = std::thread([this, sink = std::move(sink)]() mutable {
      char buf[8192];
      for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
          sink(std::string_view(buf, static_cast<std::size_t>(n)));
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else {
          break;
        }
      }
      sink = nullptr;  // whatever the sink holds is released when the stream ends
    });
  }
  // Blocks until the stream ends. The join comes first: it makes `text` complete and readable
  // without a lock, and no read can then be using the descriptor when it closes. A second call
  // returns an empty string.
  std::string finish() {
    if (thread.joinable()) thread.join();
    close_fd(fd);
    if (taken) return {};
    taken = true;
    return std::move(text);
  }
  ~StderrDrain() { finish(); }
};

// Codes with the top bit set are printed in hex, the others in decimal: 0xC0000005 gives "exit
// code: 0xc0000005", 137 gives "exit code: 137".
std::string exit_status_text(std::uint32_t code) {
  char buf[32];
  if (code & 0x80000000u) {
    std::snprintf(buf, sizeof buf, "exit code: 0x%x", code);
  } else {
    std::snprintf(buf, sizeof buf, "exit code: %u", code);
  }
  return buf;
}

// On an early return the Pipe destructors close whatever ends were already made.
vl::Result<ChildProcess, std::error_code> ChildProcess::spawn(const Command& command) {
  ignore_sigpipe_once();

  Pipe in, out, err, second;
  struct Wanted {
    Stream mode;
    Pipe* pipe;
    bool carries_data;
  };
  for (const Wanted& w : {Wanted{command.stdin_mode, &in, true}, Wanted{command.stdout_mode, &out, true},
                          Wanted{command.stderr_mode, &err, false}, Wanted{command.second_input_mode, &second, false}}) {
    if (w.mode != Stream::Pipe) continue;
    if (std::error_code ec = make_pipe(*w.pipe, w.carries_data)) return vl::Err(ec);
  }
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return vl::Err(last_error());

  // The signal dispositions and mask of the child are the spawner's to reset.
  detail::SpawnPlan plan;
  plan.candidates = detail::exec_candidates(command.program);
  plan.argv.reserve(command.args.size() + 2);
  // The plan borrows these characters, so `command` must stay unchanged until spawn_child returns.
  // argv[0] is the program as the caller wrote it, while the paths to try are in `candidates`.
  plan.argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& a : command.args) plan.argv.push_back(const_cast<char*>(a.c_str()));
  plan.argv.push_back(nullptr);
  plan.envp = environ;
  plan.std_fds[0] = command.stdin_mode == Stream::Pipe ? in.read : null_fd;
  plan.std_fds[1] = command.stdout_mode == Stream::Pipe ? out.write : null_fd;
  plan.std_fds[2] = command.stderr_mode == Stream::Pipe ? err.write : null_fd;
  // Without a second input the slot is -1, whereas an unpiped standard stream gets /dev/null.
  plan.std_fds[3] = command.second_input_mode == Stream::Pipe ? second.read : -1;
  if (!command.working_dir.empty()) plan.working_dir = command.working_dir.c_str();
  plan.death_signal = kDeathSignal[static_cast<int>(command.when_we_end)];

  auto started = detail::spawn_child(plan);
  ::close(null_fd);
  if (!started) return vl::Err(started.error());
  const pid_t pid = *started;

  ChildProcess child;
  child.pid_ = pid;
  // Taking our ends out leaves -1 in the pipes, so their destructors close just the child's ends.
  // Those must close here too: while we held the write end of its output, read_stdout() would
  // never see the end.
  child.stdin_fd_ = std::exchange(in.write, -1);
  child.second_input_fd_ = std::exchange(second.write, -1);
  child.stdout_fd_ = std::exchange(out.read, -1);
  if (command.stderr_mode == Stream::Pipe) {
    child.stderr_ = std::make_unique<StderrDrain>(std::exchange(err.read, -1), command.stderr_sink);
  }
  return child;  // the child's pipe ends close as `in`, `out` and `err` go out of scope
}

// The special members are defined in this file because destroying `stderr_` needs the complete
// StderrDrain type.
ChildProcess::ChildProcess() = default;

// The source keeps no pid, descriptor or drain, so its destructor neither kills the child nor
// closes anything.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reaped_(other.reaped_),
      killed_by_us_(other.killed_by_us_),
      exit_code_(other.exit_code_),
      stdin_fd_(std::exchange(other.stdin_fd_, -1)),
      second_input_fd_(std::exchange(other.second_input_fd_, -1)),
      stdout_fd_(std::exchange(other.stdout_fd_, -1)),
      stderr_(std::move(other.stderr_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // A child still held by the target is killed and reaped before the new one is taken over.
    release();
    pid_ = std::exchange(other.pid_, -1);
    reaped_ = other.reaped_;
    killed_by_us_ = other.killed_by_us_;
    exit_code_ = other.exit_code_;
    stdin_fd_ = std::exchange(other.stdin_fd_, -1);
    second_input_fd_ = std::exchange(other.second_input_fd_, -1);
    stdout_fd_ = std::exchange(other.stdout_fd_, -1);
    stderr_ = std::move(other.stderr_);
  }
  return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release() noexcept {
  close_fd(stdin_fd_);
  close_fd(second_input_fd_);
  close_fd(stdout_fd_);
  if (pid_ > 0 && !reaped_) {
    // Killing first keeps wait() from blocking on a child that would run on, and the wait keeps it
    // from remaining as a zombie.
    kill();
    (void)wait();
  }
  stderr_.reset();  // the child is gone, so its error stream ends and the drain thread joins
  pid_ = -1;
}

vl::Result<void, std::error_code> ChildProcess::write_stdin(std::span<const std::byte> bytes) {
  return write_all(stdin_fd_, bytes);
}

vl::Result<void, std::error_code> ChildProcess::write_second_input(std::span<const std::byte> bytes) {
  return write_all(second_input_fd_, bytes);
}

void ChildProcess::close_second_input() { close_fd(second_input_fd_); }

// Gives 0 when the input is closed or the system does not tell the size. The size may be below
// kDataPipeBytes, since that request can be refused.
std::size_t ChildProcess::stdin_capacity() const {
  const int bytes = stdin_fd_ < 0 ? -1 : ::fcntl(stdin_fd_, F_GETPIPE_SZ);
  return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

// The pipe refers to the caller's pages instead of a copy, so the bytes must stay unchanged until
// the child has read them. Success says only that the pipe has taken them.
vl::Result<void, std::error_code> ChildProcess::lend_stdin(std::span<const std::byte> bytes) {
  if (stdin_fd_ < 0) return vl::Err(std::make_error_code(std::errc::bad_file_descriptor));
  while (!bytes.empty()) {
    iovec part{const_cast<std::byte*>(bytes.data()), bytes.size()};  // vmsplice only reads it
    const ssize_t n = ::vmsplice(stdin_fd_, &part, 1, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A system that will not lend pages to a pipe still takes a copy of them.
      if (errno == EINVAL || errno == ENOSYS) return write_stdin(bytes);
      return vl::Err(last_error());
    }
    if (n == 0) return vl::Err(std::make_error_code(std::errc::io_error));
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

// The child reads the end of its input once it has consumed what is still in the pipe.
void ChildProcess::close_stdin() { close_fd(stdin_fd_); }

// Returns as soon as some bytes arrive, which may be fewer than asked for. 0 means the end of the
// stream, so pass a non-empty buffer.
vl::Result<std::size_t, std::error_code> ChildProcess::read_stdout(std::span<std::byte> bytes) {
  if (stdout_fd_ < 0) return vl::Err(std::make_error_code(std::errc::bad_file_descriptor));
  for (;;) {
    const ssize_t n = ::read(stdout_fd_, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return vl::Err(last_error());
  }
}

vl::Result<std::string, std::error_code> ChildProcess::read_stdout_to_end() {
  std::string out;
  std::byte buf[65536];
  for (;;) {
    auto n = read_stdout(buf);
    if (!n) return vl::Err(n.error());
    if (*n == 0) return out;
    out.append(reinterpret_cast<const char*>(buf), *n);
  }
}

void ChildProcess::close_stdout() { close_fd(stdout_fd_); }

// Waits for the end of the error stream, so calling it while the child runs can block. The text is
// given out once.
std::string ChildProcess::take_stderr() { return stderr_ ? stderr_->finish() : std::string{}; }

void ChildProcess::kill() {
  // Once the child is reaped the system may give its pid to another process, which a late signal
  // would hit.
  if (pid_ <= 0 || reaped_) return;
  if (::kill(pid_, SIGKILL) == 0) killed_by_us_ = true;
}

vl::Result<std::uint32_t, std::error_code> ChildProcess::wait() {
  // waitpid can report an exit only once, so later calls answer from the stored code.
  if (reaped_) return exit_code_;
  if (pid_ <= 0) return vl::Err(std::make_error_code(std::errc::no_child_process));
  int status = 0;
  for (;;) {
    if (::waitpid(pid_, &status, 0) >= 0) break;
    if (errno != EINTR) return vl::Err(last_error());
  }
  record_status(status);
  return exit_code_;
}

vl::Result<std::optional<std::uint32_t>, std::error_code> ChildProcess::try_wait() {
  if (reaped_) return std::optional<std::uint32_t>(exit_code_);
  if (pid_ <= 0) return vl::Err(std::make_error_code(std::errc::no_child_process));
  int status = 0;
  pid_t got = -1;
  for (;;) {
    got = ::waitpid(pid_, &status, WNOHANG);
    if (got >= 0) break;
    if (errno != EINTR) return vl::Err(last_error());
  }
  // waitpid gives 0 while the child still runs, which becomes an empty optional, distinct from an
  // exit code of 0.
  if (got == 0) return std::optional<std::uint32_t>();
  record_status(status);
  return std::optional<std::uint32_t>(exit_code_);
}

void ChildProcess::record_status(int status) {
  reaped_ = true;
  if (WIFEXITED(status)) {
    exit_code_ = static_cast<std::uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    // Our own kill counts as exit code 1; other signals give 128 plus their number. SIGTERM (15)
    // gives 143, and a SIGKILL (9) sent by someone else gives 137.
    exit_code_ = killed_by_us_ && WTERMSIG(status) == SIGKILL ? 1u : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  }
}

// Overrides the caller's three standard stream modes. If a step fails, the child's destructor
// kills and reaps it. With a stderr_sink set, the error text goes there and the one in the result
// is empty.
vl::Result<Completed, std::error_code> run_to_completion(Command command) {
  command.stdin_mode = Stream::Null;
  command.stdout_mode = Stream::Pipe;
  command.stderr_mode = Stream::Pipe;
  auto child = ChildProcess::spawn(command);
  if (!child) return vl::Err(child.error());
  auto out = child->read_stdout_to_end();
  if (!out) return vl::Err(out.error());
  child->close_stdout();
  auto code = child->wait();
  if (!code) return vl::Err(code.error());
  return Completed{*code, std::move(*out), child->take_stderr()};
}

vl::Result<void, std::error_code> spawn_detached(const Command& command) {
  Command handed_over = command;
  handed_over.when_we_end = WhenWeEnd::KeepRunning;
  auto child = ChildProcess::spawn(handed_over);
  if (!child) return vl::Err(child.error());
  // The thread owns the child and reaps it when it exits, so no zombie is left while we run and
  // the caller does not wait.
  std::thread([c = std::move(*child)]() mutable { (void)c.wait(); }).detach();
  return {};
}

}  // namespace vl_platform
