#include "app/screens/recorder/disk_wait.h"

#include "vl_capture/process_liveness.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorelle::recorder {
namespace {

namespace fs = std::filesystem;

// The state letter and the parent of a /proc stat file, read past the name (which may hold
// spaces and parentheses); none for a short read or a process gone. Read with the system's
// calls: a stream's read of a process that ends meanwhile throws.
struct Stat {
  char state = 0;
  pid_t parent = 0;
};
std::optional<Stat> read_stat(const fs::path& file) {
  std::array<char, 1024> buffer;  // a stat line is a few hundred bytes
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const ssize_t n = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (n <= 0) return std::nullopt;
  const std::string_view text(buffer.data(), std::size_t(n));
  const auto close = text.rfind(')');
  // ") S 1234 ...": the state after the name, then the parent.
  if (close == std::string_view::npos || close + 4 >= text.size()) return std::nullopt;
  Stat s;
  s.state = text[close + 2];
  const std::string_view rest = text.substr(close + 4);
  if (std::from_chars(rest.data(), rest.data() + rest.size(), s.parent).ec != std::errc()) return std::nullopt;
  return s;
}

bool asleep(const fs::path& stat) {
  const auto s = read_stat(stat);
  return s && s->state == 'D';
}

}  // namespace

bool sleeps_uninterruptibly(pid_t tid) {
  const pid_t self = ::getpid();
  if (asleep(fs::path("/proc/self/task") / std::to_string(tid) / "stat")) return true;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc()) continue;
    const auto s = read_stat(it->path() / "stat");
    if (!s || s->parent != self) continue;
    const auto child = vl_capture::liveness::read_activity(pid);
    if (child && child->waiting_on_disk) return true;
  }
  return false;
}

bool DiskWaitWatch::waiting(pid_t tid, Clock::time_point now) {
  if (!looked_ || now - *looked_ >= kLookEvery) {
    looked_ = now;
    if (!sleeps_uninterruptibly(tid)) since_.reset();
    else if (!since_) since_ = now;
  }
  return since_ && now - *since_ >= kToldAfter;
}

}  // namespace vorelle::recorder
