/*
 * Builds a recording folder on disk for tests: metadata first, then a copy of a shared ffmpeg-made
 * screen video, then input events for each session. The video is encoded by the first call that
 * needs it and kept under VL_TEST_TMP, so later calls only copy it. Failed steps are mostly
 * reported as gtest expectations while the work goes on, so a returned path alone doesn't prove a
 * complete folder.
 */
#include "recording_fixture.h"

#include <gtest/gtest.h>

#include "vl_capture/video_encoder.h"
#include "vl_core/testing/dir_lock.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_platform/child_process.h"
#include "vl_recording/input/event_file.h"
#include "vl_recording/metadata/metadata_writer.h"

namespace vl_session::testing {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kScreenStem = "channel-1-display-0";

// The recorder's HLS output of a test picture, made once per run (parallel test processes wait
// for the first).
const fs::path& screen_hls() {
  static const fs::path dir = [] {
    const fs::path out = fs::path(VL_TEST_TMP) / "media" / "recorder-hls";
    fs::create_directories(out.parent_path());
    // Taken before the playlist check, so a process that waited here finds the finished playlist
    // and skips encoding.
    const vl::testing::DirLock lock(out.parent_path(), ".recorder-hls.lock");
    if (!fs::exists(out / (std::string(kScreenStem) + ".m3u8"))) {
      const fs::path partial = out.string() + ".partial";
      fs::remove_all(partial);
      fs::create_directories(partial);
      std::vector<std::string> args = vl::testing::quiet_ffmpeg_args(
          {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=4", "-c:v", "libx264", "-pix_fmt", "yuv420p",
           "-g", "30"});
      for (std::string& a : vl_capture::ffmpeg::hls_output_args(kScreenStem)) args.push_back(std::move(a));
      vl_platform::Command command{"ffmpeg", args};
      command.stderr_mode = vl_platform::Stream::Pipe;
      // The output arguments get only a stem, no folder, so the working directory decides where
      // the files land.
      command.working_dir = partial.string();
      auto ran = vl_platform::run_to_completion(command);
      EXPECT_TRUE(ran && ran->exit_code == 0) << (ran ? ran->stderr_bytes : ran.error().message());
      // A rename can't replace a folder that has files in it, so any leftover goes first.
      fs::remove_all(out);
      fs::rename(partial, out);
    }
    return out;
  }();
  return dir;
}

vl_recording::InputEvent event(std::string type, double process_ms, double x, double y) {
  vl_recording::InputEvent e;
  e.type = std::move(type);
  e.process_time_ms = process_ms;
  e.unix_time_ms = process_ms;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

RecordingSpec screen_recording() {
  RecordingSpec spec;
  spec.info.version = "1.0.0";
  spec.info.bounds = {0, 0, 320, 180};
  // Both clocks span 4000 ms (5000 - 1000 on the process clock), matching the video's length.
  spec.info.sessions = {{0, 1000, 5000, 1714566896000, 1714566900000}};
  spec.info.capture_keystrokes = true;
  return spec;
}

fs::path make_recording(const fs::path& dir, const RecordingSpec& spec) {
  fs::create_directories(dir);
  auto written = vl_recording::metadata::write_metadata(spec.info, dir, "complete");
  EXPECT_TRUE(written) << (written ? "" : written.error().fmt());
  if (spec.screen_video) {
    // copy_file throws if the name already exists in `dir`.
    for (const auto& entry : fs::directory_iterator(screen_hls())) fs::copy_file(entry.path(), dir / entry.path().filename());
  }
  if (spec.event_files && spec.info.capture_keystrokes) {
    for (const auto& session : spec.info.sessions) {
      auto files = vl_recording::input::SessionEventFiles::create(dir, session.index);
      EXPECT_TRUE(files);
      if (!files) continue;
      const double start = session.process_start_ms;
      (void)files->write(event("mouseMoved", start + 100, 40, 40));
      // Times count from the start of the session being written, so each session gets the same
      // clicks: start 1000 and t 1500 give a move at 2450, press at 2500 and release at 2580.
      for (double t : spec.click_times_ms) {
        (void)files->write(event("mouseMoved", start + t - 50, 200, 120));
        (void)files->write(event("mouseDown", start + t, 200, 120));
        (void)files->write(event("mouseUp", start + t + 80, 200, 120));
      }
      EXPECT_TRUE(files->finish());
    }
  }
  return dir;
}

}  // namespace vl_session::testing
