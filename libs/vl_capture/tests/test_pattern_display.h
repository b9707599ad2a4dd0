#pragma once
// A display recorder of ffmpeg's test pattern, 160x120 at 30 frames a second, which needs no X
// server.

#include <cstdlib>
#include <filesystem>

#include "vl_capture/display_recorder.h"

namespace vl_capture::testing {

inline vl::Result<DisplayRecorder, RecordingError> start_test_pattern_display(const std::filesystem::path& log_folder) {
  ::setenv("VL_WIN_CAPTURE", "lavfi", 1);
  DisplayPlan plan;
  plan.display_id = 1;
  plan.bounds = {0, 0, 160, 120};
  plan.width_px = 160;
  plan.height_px = 120;
  RecordingOptions options;
  options.fps = 30;
  auto display = DisplayRecorder::start(options, plan, RecordingLog::open(log_folder).value(), {});
  ::unsetenv("VL_WIN_CAPTURE");
  return display;
}

}  // namespace vl_capture::testing
