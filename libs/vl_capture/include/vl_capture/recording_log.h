#pragma once
// The plain-text log of one recording, "zavodarozive.log" in the recording folder.
//
// A RecordingLog is a shared handle: the Recorder opens it once and every recorder and pump
// thread holds a copy; the file closes when the last copy goes. Each line is
//   2024-05-01T09:30:12.045+0200 notice   [Recorder] Recording cancelled; ...\n
// (local time, the level name padded to 8 characters). A line never waits on the disk, which is
// the recording's own and may stall: it is queued whole to the log's one writer thread, which
// appends the lines in order (detail/log_writer.h: lines dropped while the queue is full are
// counted in one line once the disk takes them again). Each line is also mirrored to the
// process log under the target "vl_recording" as "[component] message". Logging never fails: a
// line that cannot be written is lost and the recording goes on. The last copy to go writes
// what is queued, waiting a bounded time for a stalled disk.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "vl_core/result.h"

namespace vl_capture {

inline constexpr std::string_view kLogFileName = "zavodarozive.log";

class RecordingLog {
 public:
  // Opens (creating when needed) the log of `folder` for appending.
  [[nodiscard]] static vl::Result<RecordingLog, std::error_code> open(const std::filesystem::path& folder);
  // A log whose lines go nowhere (only the mirror to the program's log), for a device opened
  // before its recording folder exists (the camera bubble's camera).
  static RecordingLog discarding();

  void debug(std::string_view component, std::string_view message) const;
  void notice(std::string_view component, std::string_view message) const;
  void warning(std::string_view component, std::string_view message) const;
  void error(std::string_view component, std::string_view message) const;

  // Waits until the lines logged so far are in the file, a bounded time for a stalled disk.
  void flush() const;

  // Writes one line with the given level name, without mirroring it.
  void write_line(std::string_view level, std::string_view component, std::string_view message) const;

 private:
  struct File;
  explicit RecordingLog(std::shared_ptr<File> file) : file_(std::move(file)) {}
  std::shared_ptr<File> file_;
};

// "%Y-%m-%dT%H:%M:%S.mmm+hhmm" in the local time zone of the process.
std::string format_log_time(std::chrono::system_clock::time_point at);

// The whole line, line feed included, as write_line writes it.
std::string format_log_line(std::string_view time, std::string_view level, std::string_view component,
                            std::string_view message);

}  // namespace vl_capture
