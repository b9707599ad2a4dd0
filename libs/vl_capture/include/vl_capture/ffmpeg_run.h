#pragma once
// One long ffmpeg run (a conversion, a join, a remux) followed through its progress output:
// ffmpeg writes "key=value" lines on standard output ("-progress pipe:1"), read in 8 KiB
// blocks one line at a time, and the cancel flag is looked at before each line, so a cancel
// takes effect within one progress period.

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"

namespace vl_capture::ffmpeg {

// What every long run's arguments begin with: overwrite, no keyboard, errors only, progress
// lines on standard output and no statistics line on standard error.
std::vector<std::string> long_run_head();

// An input path as ffmpeg must see it: absolute, because a relative name such as
// "concat:a.mp4|b.mp4" or "http:x" is read by ffmpeg as a protocol, and because the run's
// current folder is not the caller's.
std::string input_arg(const std::filesystem::path& path);

// The output time of one progress line in ms, capped at `cap_ms` (unless the cap is not a
// number): "out_time_us=" and "out_time_ms=" both carry microseconds. Nothing for any other
// line or a value that does not read as a number.
std::optional<double> progress_time_ms(std::string_view line, double cap_ms);

struct LongRun {
  std::vector<std::string> args;         // after the program name, long_run_head() first
  std::filesystem::path working_folder;  // ffmpeg's current folder; outputs are bare names
  std::string_view operation;            // "convert the video": named in a failure
  std::filesystem::path subject;         // the path an I/O failure names (the input)
  double length_ms = 0;                  // the expected output length: progress is capped at it
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(double ms)> on_progress = {};  // each output time, on the calling thread
  // When set, the text of a non-zero exit made from ffmpeg's standard error (invalid UTF-8
  // replaced), in place of the "ffmpeg could not" text: for a caller whose message names only
  // the last line.
  std::function<std::string(std::string_view errors)> failure_text = {};
};

// Runs the located ffmpeg to its end. Fails with FfmpegNotFound; Io at `subject` when it cannot
// be started or waited for; Capture "cancelled" after killing and reaping it on a cancel; and
// Capture "ffmpeg could not <operation>: <its standard error, trimmed>" on a non-zero exit.
[[nodiscard]] vl::Result<void, RecordingError> run_long(const LongRun& run);

}  // namespace vl_capture::ffmpeg
