/*
 * Writes a recording's log file and mirrors its lines to the process log. The level methods go
 * through File::log, which mirrors the message if that level is enabled, then stamps and formats
 * the line and pushes it to a LogWriter queue. write_line joins after the mirroring, so its lines
 * reach the file alone. The File is held by shared_ptr, and one without a writer drops file lines
 * but still mirrors.
 */
#include "vl_capture/recording_log.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include "log_writer.h"

#include "vl_core/local_time.h"
#include "vl_core/log.h"

namespace vl_capture {
namespace {

constexpr std::string_view kTarget = "vl_recording";

// Pairs the level's word in the file with the process log's level; a notice is mirrored as Info.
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
  std::unique_ptr<detail::LogWriter> writer;  // none for a discarding log
  void log(const LevelRow& level, std::string_view component, std::string_view message) {
    if (vl::log::enabled(level.mirrored)) {
      std::string mirrored;
      mirrored.reserve(component.size() + message.size() + 3);
      mirrored.append("[").append(component).append("] ").append(message);
      vl::log::write(level.mirrored, kTarget, mirrored);
    }
    // Outside the check above: the process log's level does not filter the file.
    write(level.name, component, message);
  }
  // The time is taken before the queue, so lines may stand out of timestamp order under load.
  void write(std::string_view level, std::string_view component, std::string_view message) {
    if (!writer) return;
    writer->push(format_log_line(format_log_time(std::chrono::system_clock::now()), level, component, message));
  }
};

vl::Result<RecordingLog, std::error_code> RecordingLog::open(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kLogFileName;
  // O_APPEND keeps what the file already holds, and O_CLOEXEC keeps the descriptor out of programs
  // this process executes, such as ffmpeg.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return vl::Err(std::error_code(errno, std::generic_category()));
  auto file = std::make_shared<File>();
  // Builds the line that reports dropped lines. It is formatted directly, not through File::log,
  // so it is not mirrored.
  file->writer = std::make_unique<detail::LogWriter>(fd, [](std::uint64_t count) {
    return format_log_line(format_log_time(std::chrono::system_clock::now()), kWarning.name, "RecordingLog",
                           std::to_string(count) + " log lines dropped while the disk did not take them");
  });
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
void RecordingLog::flush() const {
  // The writer's result is dropped, so a caller cannot tell whether everything was written within
  // the wait.
  if (file_->writer) (void)file_->writer->flush(std::chrono::duration_cast<std::chrono::milliseconds>(detail::LogWriter::kFinishWait));
}
void RecordingLog::write_line(std::string_view level, std::string_view component, std::string_view message) const {
  file_->write(level, component, message);
}

std::string format_log_time(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  const auto since = at.time_since_epoch();
  // duration_cast truncates toward zero, so 1500 ms before 1970 gives -1 s and -500 ms, which the
  // correction below turns into -2 s and 500 ms.
  auto secs = duration_cast<seconds>(since);
  auto ms = duration_cast<milliseconds>(since - secs).count();
  if (ms < 0) {  // before 1970: the fraction counts up from the earlier second
    secs -= seconds(1);
    ms += 1000;
  }
  const std::tm local = vl::local_time(static_cast<std::time_t>(secs.count()));
  // The sign is printed apart from the digits, since an offset under an hour would lose it: -1800
  // s is -30 min, printed as -0030. Likewise 19800 s gives +0530.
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
  // The 16 covers a level padded to 8 characters and the 6 characters of spaces, brackets and
  // newline.
  line.reserve(time.size() + component.size() + message.size() + 16);
  line.append(time).append(" ").append(level);
  // Pads so that the components line up: "debug" gets three spaces and "warning" one. A level
  // longer than 8 characters is kept whole and shifts its line.
  if (level.size() < 8) line.append(8 - level.size(), ' ');
  line.append(" [").append(component).append("] ").append(message).append("\n");
  return line;
}

}  // namespace vl_capture
