#include "vl_platform/quit_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>

namespace vl_platform {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

int write_end = -1;  // set once, before any handler is installed

void on_quit_signal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  (void)!::write(write_end, &number, 1);  // a full pipe drops it: the signals before it wait there
  errno = saved;
}

class Catcher {
 public:
  Catcher() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    (void)::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    write_end = fds[1];
    read_end_ = fds[0];
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);  // the handler runs on the other threads
    std::thread([this] { watch(); }).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  // Once the first callback is in place, so that no signal comes before there is one.
  void install() {
    if (write_end < 0) return;  // no pipe: the signals keep their default action
    std::call_once(installed_, [] {
      for (int signal : kQuitSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction caught {};
        caught.sa_handler = on_quit_signal;
        caught.sa_flags = SA_RESTART;
        sigemptyset(&caught.sa_mask);
        ::sigaction(signal, &caught, nullptr);
      }
    });
  }

  void set(std::function<void(int)> callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
  }

 private:
  [[noreturn]] void watch() {
    (void)::prctl(PR_SET_NAME, "vl-quit-signals");
    for (;;) {
      unsigned char number = 0;
      const ssize_t n = ::read(read_end_, &number, 1);
      if (n != 1) continue;  // EINTR; the write end is never closed
      std::function<void(int)> callback;
      {
        std::lock_guard lock(mutex_);
        callback = callback_;
      }
      if (callback) callback(number);
    }
  }

  int read_end_ = -1;
  std::once_flag installed_;
  std::mutex mutex_;
  std::function<void(int)> callback_;
};

}  // namespace

void catch_quit_signals(std::function<void(int signal)> on_signal) {
  // Never destroyed: a signal may come while the process ends.
  static Catcher* const catcher = new Catcher;
  catcher->set(std::move(on_signal));
  catcher->install();
}

std::string quit_signal_name(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace vl_platform
