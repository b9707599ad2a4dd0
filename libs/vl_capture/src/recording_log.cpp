#include "vl_capture/recording_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "vl_core/local_time.h"
#include "vl_core/log.h"

namespace vl_capture {
namespace {

constexpr std::string_view kTarget = "vl_recording";

struct LevelRow {
  std::string_view name;
  vl::log::Level mirrored;
};
constexpr LevelRow kDebug{"debug", vl::log::Level::Debug};
constexpr LevelRow kNotice{"notice", vl::log::Level::Info};
constexpr LevelRow kWarning{"warning", vl::log::Level::Warn};
constexpr LevelRow kError{"error", vl::log::Level::Error};

}  // namespace

struct RecordingLog::File {
  std::mutex mutex;
  int fd = -1;
  ~File() {
    if (fd >= 0) ::close(fd);
  }
  void log(const LevelRow& level, std::string_view component, std::string_view message) {
    if (vl::log::enabled(level.mirrored)) {
      std::string mirrored;
      mirrored.reserve(component.size() + message.size() + 3);
      mirrored.append("[").append(component).append("] ").append(message);
      vl::log::write(level.mirrored, kTarget, mirrored);
    }
    write(level.name, component, message);
  }
  // The time is taken before the mutex, so lines may stand out of timestamp order under load.
  void write(std::string_view level, std::string_view component, std::string_view message) {
    if (fd < 0) return;  // a discarding log
    const std::string line =
        format_log_line(format_log_time(std::chrono::system_clock::now()), level, component, message);
    std::lock_guard lock(mutex);
    std::string_view rest = line;
    while (!rest.empty()) {
      const ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a full disk: the line is lost, the recording goes on
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
};

vl::Result<RecordingLog, std::error_code> RecordingLog::open(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kLogFileName;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return vl::Err(std::error_code(errno, std::generic_category()));
  auto file = std::make_shared<File>();
  file->fd = fd;
  return RecordingLog(std::move(file));
}

RecordingLog RecordingLog::discarding() { return RecordingLog(std::make_shared<File>()); }

void RecordingLog::debug(std::string_view component, std::string_view message) const {
  file_->log(kDebug, component, message);
}
void RecordingLog::notice(std::string_view component, std::string_view message) const {
  file_->log(kNotice, component, message);
}
void RecordingLog::warning(std::string_view component, std::string_view message) const {
  file_->log(kWarning, component, message);
}
void RecordingLog::error(std::string_view component, std::string_view message) const {
  file_->log(kError, component, message);
}
void RecordingLog::write_line(std::string_view level, std::string_view component, std::string_view message) const {
  file_->write(level, component, message);
}

std::string format_log_time(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  const auto since = at.time_since_epoch();
  auto secs = duration_cast<seconds>(since);
  auto ms = duration_cast<milliseconds>(since - secs).count();
  if (ms < 0) {  // before 1970: the fraction counts up from the earlier second
    secs -= seconds(1);
    ms += 1000;
  }
  const std::tm local = vl::local_time(static_cast<std::time_t>(secs.count()));
  const long offset_min = local.tm_gmtoff / 60;
  const long abs_min = offset_min < 0 ? -offset_min : offset_min;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld%02ld", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms),
                offset_min < 0 ? '-' : '+', abs_min / 60, abs_min % 60);
  return buf;
}

std::string format_log_line(std::string_view time, std::string_view level, std::string_view component,
                            std::string_view message) {
  std::string line;
  line.reserve(time.size() + component.size() + message.size() + 16);
  line.append(time).append(" ").append(level);
  if (level.size() < 8) line.append(8 - level.size(), ' ');
  line.append(" [").append(component).append("] ").append(message).append("\n");
  return line;
}

}  // namespace vl_capture
