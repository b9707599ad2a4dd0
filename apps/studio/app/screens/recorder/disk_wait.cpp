#include "app/screens/recorder/disk_wait.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace vorelle::recorder {
namespace {

namespace fs = std::filesystem;

// The state letter and the parent of a /proc stat file, read past the name (which may hold
// spaces and parentheses); none for a short read.
struct Stat {
  char state = 0;
  pid_t parent = 0;
};
std::optional<Stat> read_stat(const fs::path& file) {
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return std::nullopt;
  std::istringstream rest(text.substr(close + 2));
  Stat s;
  if (!(rest >> s.state >> s.parent)) return std::nullopt;
  return s;
}

bool asleep(const fs::path& stat) {
  const auto s = read_stat(stat);
  return s && s->state == 'D';
}

bool any_thread_asleep(const fs::path& process) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(process / "task", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (asleep(it->path() / "stat")) return true;
  return false;
}

}  // namespace

bool sleeps_uninterruptibly(pid_t tid) {
  const pid_t self = ::getpid();
  if (asleep(fs::path("/proc/self/task") / std::to_string(tid) / "stat")) return true;
  std::error_code ec;
  for (auto it = fs::directory_iterator("/proc", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto s = read_stat(it->path() / "stat");
    if (s && s->parent == self && any_thread_asleep(it->path())) return true;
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
