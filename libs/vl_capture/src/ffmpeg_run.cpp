#include "vl_capture/ffmpeg_run.h"

#include <cmath>

#include "vl_capture/ffmpeg_location.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/path_text.h"
#include "vl_core/unicode.h"
#include "vl_platform/child_process.h"
#include "vl_platform/output_lines.h"

namespace vl_capture::ffmpeg {

std::vector<std::string> long_run_head() {
  return {"-y", "-nostdin", "-hide_banner", "-loglevel", "error", "-progress", "pipe:1", "-nostats"};
}

std::string input_arg(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return vl::path_text(ec ? path : absolute);
}

std::optional<double> progress_time_ms(std::string_view line, double cap_ms) {
  constexpr std::string_view kMicros = "out_time_us=";
  constexpr std::string_view kMillisNamed = "out_time_ms=";  // microseconds all the same
  if (!line.starts_with(kMicros) && !line.starts_with(kMillisNamed)) return std::nullopt;
  const auto micros = vl::parse_decimal_double(vl::unicode::trim(line.substr(kMicros.size())));
  if (!micros) return std::nullopt;
  const double ms = *micros / 1000.0;
  return std::isnan(cap_ms) ? ms : std::min(ms, cap_ms);
}

vl::Result<void, RecordingError> run_long(const LongRun& run) {
  auto program = ffmpeg_path();
  if (!program) return vl::Err(program.error());
  vl_platform::Command command{program->string(), run.args};
  command.stdout_mode = vl_platform::Stream::Pipe;
  command.stderr_mode = vl_platform::Stream::Pipe;
  command.working_dir = run.working_folder.string();
  auto child = vl_platform::ChildProcess::spawn(command);
  if (!child) return vl::Err(RecordingError::io_at(run.subject, child.error()));

  const bool cancelled = !vl_platform::read_output_lines(*child, [&](std::string_view line) {
    if (run.cancel && run.cancel->load(std::memory_order_relaxed)) return false;
    if (auto ms = progress_time_ms(line, run.length_ms); ms && run.on_progress) run.on_progress(*ms);
    return true;
  });
  if (cancelled) {
    child->kill();
    (void)child->wait();
    return vl::Err(RecordingError::capture("cancelled"));
  }
  child->close_stdout();
  const std::string errors = child->take_stderr();
  auto code = child->wait();
  if (!code) return vl::Err(RecordingError::io_at(run.subject, code.error()));
  if (*code != 0) {
    if (run.failure_text) return vl::Err(RecordingError::capture(run.failure_text(vl::unicode::to_valid_utf8(errors))));
    return vl::Err(RecordingError::capture("ffmpeg could not " + std::string(run.operation) + ": " +
                                           std::string(vl::unicode::trim(vl::unicode::to_valid_utf8(errors)))));
  }
  return {};
}

}  // namespace vl_capture::ffmpeg
