#include "spawner.h"

#include "separated_list.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace vl_platform::detail {
namespace {

std::error_code error_of(int code) { return {code, std::generic_category()}; }

constexpr int kChildStreams = 4;  // 0, 1, 2 and the second input on 3

// --- In the child, between vfork and exec: async-signal-safe calls only. ---

[[noreturn]] void report_and_exit(int report_fd, int code) {
  (void)!::write(report_fd, &code, sizeof code);
  ::_exit(127);
}

// Whether execvp would go on to the next PATH entry after this error.
bool try_next_candidate(int code) {
  return code == ENOENT || code == ENOTDIR || code == EACCES || code == ESTALE || code == ENODEV ||
         code == ETIMEDOUT;
}

[[noreturn]] void exec_in_child(const SpawnPlan& plan, int report_fd, pid_t parent) {
  // A process group of its own: the signals a terminal sends to its foreground group (Ctrl+C,
  // the terminal closing) reach only us, and we end our children in order.
  if (::setpgid(0, 0) != 0) report_and_exit(report_fd, errno);
  if (plan.death_signal != 0) {
    if (::prctl(PR_SET_PDEATHSIG, plan.death_signal) != 0) report_and_exit(report_fd, errno);
    // The parent may have died before the flag was set; then nobody would ever send it.
    if (::getppid() != parent) ::_exit(127);
  }
  // Each stream goes through a copy above 3 first, so that one of them sitting on 0 to 3
  // already is neither overwritten by another nor left close-on-exec.
  int copies[kChildStreams];
  for (int i = 0; i < kChildStreams; ++i) {
    copies[i] = plan.std_fds[i] < 0 ? -1 : ::fcntl(plan.std_fds[i], F_DUPFD_CLOEXEC, kChildStreams);
    if (plan.std_fds[i] >= 0 && copies[i] < 0) report_and_exit(report_fd, errno);
  }
  for (int i = 0; i < kChildStreams; ++i)
    if (copies[i] >= 0 && ::dup2(copies[i], i) < 0) report_and_exit(report_fd, errno);
  // Without a second input, 3 is closed, whatever this process was started with there: a child
  // reading it would take that for what we gave it.
  if (copies[3] < 0) ::close(3);
  if (plan.working_dir && ::chdir(plan.working_dir) != 0) report_and_exit(report_fd, errno);

  // The child shares our memory until it executes: none of our handlers may run in it. It
  // starts with every signal at its default (SIGPIPE included, which we ignore) and none blocked.
  // One we catch that came while the child was still in our group, held by the mask, was meant
  // for us: ignoring it for a moment drops it.
  struct sigaction dfl {}, ign {};
  dfl.sa_handler = SIG_DFL;
  ign.sa_handler = SIG_IGN;
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    const bool caught = old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN;
    if (caught) (void)::sigaction(sig, &ign, nullptr);
    if (sig == SIGPIPE || caught) (void)::sigaction(sig, &dfl, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  int failure = ENOENT;
  bool denied = false;
  for (const std::string& path : plan.candidates) {
    ::execve(path.c_str(), plan.argv.data(), plan.envp);
    failure = errno;
    if (failure == EACCES) denied = true;
    if (!try_next_candidate(failure)) break;
  }
  report_and_exit(report_fd, denied && try_next_candidate(failure) ? EACCES : failure);
}

// vfork: the spawner thread waits while the child runs on its stack, so nothing is copied
// (the program may hold gigabytes of frames) and the child is gone from our memory once it
// executes or exits.
pid_t start_child(const SpawnPlan& plan, int report_fd, pid_t parent) {
  const pid_t pid = ::vfork();
  if (pid == 0) exec_in_child(plan, report_fd, parent);
  return pid;
}

// --- On the spawner thread. ---

vl::Result<pid_t, std::error_code> run_plan(const SpawnPlan& plan) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return vl::Err(error_of(errno));
  // The child writes its error above the descriptors it sets up, which would replace a lower one.
  if (report[1] < kChildStreams) {
    const int high = ::fcntl(report[1], F_DUPFD_CLOEXEC, kChildStreams);
    const int dup_error = errno;
    ::close(report[1]);
    if (high < 0) {
      ::close(report[0]);
      return vl::Err(error_of(dup_error));
    }
    report[1] = high;
  }
  const pid_t pid = start_child(plan, report[1], ::getpid());
  const int fork_error = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return vl::Err(error_of(fork_error));
  }
  // Nothing to read: the exec closed the report pipe. Otherwise the child's error.
  int code = 0;
  ssize_t n = -1;
  do {
    n = ::read(report[0], &code, sizeof code);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n <= 0) return pid;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return vl::Err(error_of(n == sizeof code ? code : EIO));
}

struct Request {
  const SpawnPlan* plan;
  vl::Result<pid_t, std::error_code> result = vl::Err(std::error_code{});
  bool done = false;
};

class Spawner {
 public:
  Spawner() {
    // The thread takes no signal of ours: it inherits this mask, and the children inherit it
    // until they clear it before executing.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread([this] { serve(); }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  vl::Result<pid_t, std::error_code> spawn(const SpawnPlan& plan) {
    Request request{&plan};
    std::unique_lock lock(mutex_);
    queue_.push_back(&request);
    wake_.notify_one();
    done_.wait(lock, [&] { return request.done; });
    return request.result;
  }

 private:
  [[noreturn]] void serve() {
    (void)::prctl(PR_SET_NAME, "vl-spawner");
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return !queue_.empty(); });
      Request* request = queue_.front();
      queue_.pop_front();
      lock.unlock();
      auto result = run_plan(*request->plan);
      lock.lock();
      request->result = result;
      request->done = true;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Request*> queue_;
};

}  // namespace

std::vector<std::string> exec_candidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::vector<std::string> out;
  for (std::string_view folder : split_list(path ? path : "/bin:/usr/bin", ':'))
    out.push_back((folder.empty() ? std::string(".") : std::string(folder)) + "/" + program);
  return out;
}

vl::Result<pid_t, std::error_code> spawn_child(const SpawnPlan& plan) {
  // Never destroyed: the thread must outlive every caller, up to the end of the process.
  static Spawner* const spawner = new Spawner;
  return spawner->spawn(plan);
}

}  // namespace vl_platform::detail
