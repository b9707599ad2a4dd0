#include "vl_capture/process_liveness.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "vl_core/shortest_number.h"

namespace vl_capture::liveness {
namespace {

// A /proc file's text into `buffer`, opened beside `dir` (none: the file or its process has gone).
// Looks come several times a second for every thread of every recorder's ffmpeg: no path is
// built and nothing allocated per file.
template <std::size_t N>
std::optional<std::string_view> read_small_file(int dir, const char* name, std::array<char, N>& buffer) {
  const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const ssize_t n = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (n <= 0) return std::nullopt;
  return std::string_view(buffer.data(), std::size_t(n));
}

std::uint64_t number_at(std::string_view text) {
  std::uint64_t v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// One thread's stat line: "pid (comm) S ppid ... utime stime ...". The name may hold spaces and
// parentheses, so the fields are counted from the last ')'.
bool add_thread(std::string_view stat, Activity& a) {
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos || close + 2 >= stat.size()) return false;
  std::string_view rest = stat.substr(close + 2);
  const char state = rest.front();
  a.stopped |= state == 'T' || state == 't';
  a.waiting_on_disk |= state == 'D';
  a.runnable |= state == 'R';
  // Counted from the state (field 0): ppid pgrp session tty_nr tpgid flags minflt cminflt
  // majflt cmajflt utime (11) stime (12).
  constexpr int kUtime = 11, kStime = 12;
  for (int field = 1; field <= kStime; ++field) {
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return false;
    rest.remove_prefix(space + 1);
    if (field >= kUtime) a.cpu_ticks += number_at(rest);
  }
  return true;
}

std::uint64_t io_value(std::string_view io, std::string_view key) {
  const std::size_t at = io.find(key);
  if (at == std::string_view::npos) return 0;
  return number_at(io.substr(at + key.size()));
}

}  // namespace

std::optional<Activity> read_activity(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const int proc_fd = ::open(proc.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc_fd < 0) return std::nullopt;
  Activity a;
  bool any = false;
  std::array<char, 4096> text;  // a stat line is a few hundred bytes; /proc/PID/io under one
  if (const int task_fd = ::openat(proc_fd, "task", O_RDONLY | O_DIRECTORY | O_CLOEXEC); task_fd >= 0) {
    if (DIR* tasks = ::fdopendir(task_fd)) {
      while (const dirent* e = ::readdir(tasks)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        char stat[sizeof e->d_name + 8];
        std::snprintf(stat, sizeof stat, "%s/stat", e->d_name);
        if (const auto line = read_small_file(::dirfd(tasks), stat, text)) any |= add_thread(*line, a);
      }
      ::closedir(tasks);  // closes task_fd
    } else {
      ::close(task_fd);
    }
  }
  if (any)
    if (const auto io = read_small_file(proc_fd, "io", text)) a.io_bytes = io_value(*io, "rchar: ") + io_value(*io, "wchar: ");
  ::close(proc_fd);
  if (!any) return std::nullopt;
  return a;
}

Verdict Judge::look(const Activity& seen, Clock::time_point now, bool owes_work) {
  const bool worked = !last_ || !owes_work || seen.runnable || seen.waiting_on_disk ||
                      seen.cpu_ticks != last_->cpu_ticks || seen.io_bytes != last_->io_bytes;
  last_ = seen;
  if (worked || seen.stopped) worked_at_ = now;
  if (seen.stopped) {
    if (!stopped_since_) stopped_since_ = now;
    if (now - *stopped_since_ >= kStoppedLimit) return {State::Hung, {}, "ffmpeg was stopped"};
  } else {
    stopped_since_.reset();
  }
  if (seen.waiting_on_disk) {
    if (!disk_since_) disk_since_ = now;
    return {State::WaitingOnDisk, now - *disk_since_, {}};
  }
  disk_since_.reset();
  if (now - worked_at_ >= kStillLimit)
    return {State::Hung, {}, "ffmpeg did nothing for " + vl::shortest_number(kStillLimit.count() / 1000.0) + " s"};
  return {};
}

}  // namespace vl_capture::liveness
