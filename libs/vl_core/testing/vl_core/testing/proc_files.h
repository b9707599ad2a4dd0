#pragma once
// Reading /proc while its processes come and go. A process (or thread) may end between any two
// looks at it: its files then fail to open (ENOENT), fail to read (ESRCH) or read nothing, and
// its folder lists no more. A stream's read there throws (libstdc++'s filebuf underflow) or
// stops short without saying so, so these read with the system's calls and answer "gone" as
// nothing: a process that ended is an answer, never an error.

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::testing {

// The bytes of a /proc file, read whole; none when its process is gone.
inline std::optional<std::string> read_proc_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n > 0) bytes.append(buffer, std::size_t(n));
    else if (errno != EINTR) break;
  }
  ::close(fd);
  if (n < 0) return std::nullopt;
  return bytes;
}

// The ids a /proc folder lists ("/proc": processes, "/proc/PID/task": threads): all of them, or
// those listed before the folder's process went.
inline std::vector<pid_t> proc_ids(const std::filesystem::path& folder) {
  std::vector<pid_t> ids;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return ids;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    pid_t id = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec == std::errc() && end == name.data() + name.size()) ids.push_back(id);
  }
  ::closedir(dir);
  return ids;
}

// A /proc/.../stat line split into its fields as proc(5) numbers them: 1 the id, 2 the name
// (which may hold spaces and brackets), 3 the state, 4 the parent, 14 and 15 the user and system
// time in clock ticks, 22 the start time.
class ProcStat {
 public:
  // None when the process is gone or the line is not whole.
  static std::optional<ProcStat> parse(std::string_view line) {
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    ProcStat s;
    s.name_ = std::string(line.substr(open + 1, close - open - 1));
    for (std::size_t at = close + 1; at < line.size();) {
      const std::size_t start = line.find_first_not_of(" \n", at);
      if (start == std::string_view::npos) break;
      const std::size_t end = std::min(line.find_first_of(" \n", start), line.size());
      s.fields_.emplace_back(line.substr(start, end - start));
      at = end;
    }
    if (s.fields_.size() < 2) return std::nullopt;
    return s;
  }
  const std::string& name() const { return name_; }
  char state() const { return fields_[0].empty() ? '?' : fields_[0][0]; }
  pid_t parent() const { return pid_t(number(4).value_or(0)); }
  // Field `n` (3 and up) as text; empty when the line is shorter.
  std::string_view field(std::size_t n) const { return n - 3 < fields_.size() ? fields_[n - 3] : std::string_view(); }
  // Field `n` as a number; none when it is missing or no number.
  std::optional<unsigned long long> number(std::size_t n) const {
    const std::string_view text = field(n);
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
  }

 private:
  std::string name_;
  std::vector<std::string> fields_;  // from field 3 on
};

// The stat file of a process or thread ("/proc/PID" or "/proc/PID/task/TID"); none once it is gone.
inline std::optional<ProcStat> read_proc_stat(const std::filesystem::path& entry) {
  const auto line = read_proc_file(entry / "stat");
  return line ? ProcStat::parse(*line) : std::nullopt;
}

// A process as a failure message names it: its state, where it waits and its command line;
// "gone" once it has ended.
inline std::string describe_process(pid_t pid) {
  const std::filesystem::path entry = std::filesystem::path("/proc") / std::to_string(pid);
  const auto stat = read_proc_stat(entry);
  if (!stat) return "gone";
  std::string args = read_proc_file(entry / "cmdline").value_or("");
  for (char& c : args)
    if (c == '\0') c = ' ';
  return std::string(1, stat->state()) + " in " + read_proc_file(entry / "wchan").value_or("?") + ": " + args;
}

}  // namespace vl::testing
