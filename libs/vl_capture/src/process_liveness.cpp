#include "vl_capture/process_liveness.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "vl_core/shortest_number.h"

namespace vl_capture::liveness {
namespace {

std::optional<std::string> read_small_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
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
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  Activity a;
  bool any = false;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(proc / "task", ec)) {
    if (const auto stat = read_small_file(task.path() / "stat")) any |= add_thread(*stat, a);
  }
  if (!any) return std::nullopt;
  if (const auto io = read_small_file(proc / "io")) a.io_bytes = io_value(*io, "rchar: ") + io_value(*io, "wchar: ");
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
