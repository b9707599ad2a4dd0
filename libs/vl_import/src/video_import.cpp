/*
 * Converts a video file into a finished recording and makes a new project from it.
 * convert_into_project probes the video, picks a folder named after it and the current time, runs
 * ffmpeg there, writes the recording's metadata and then creates the project. The caller's
 * ConversionProgress decides how progress is counted: plain output milliseconds for a video file,
 * or the second half of a fixed total after a download. Progress and cancel pass through the
 * caller's OpenProgress, which has to outlive the call.
 */
#include "vl_import/video_import.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vl_capture/ffmpeg_run.h"
#include "vl_capture/import_video.h"
#include "vl_capture/video_probe.h"
#include "vl_core/local_time.h"
#include "vl_core/path_text.h"
#include "vl_recording/metadata/metadata_writer.h"
#include "vl_session/create/new_project.h"
#include "vl_session/preview_picture.h"

namespace vl_import {
namespace {

namespace fs = std::filesystem;
using vl_capture::RecordingError;

// Written into an imported recording's metadata as the recorder that made it.
constexpr std::string_view kImportVersion = "vorelle-import-0.1.72";
constexpr std::uint64_t kMicrophoneChannel = 2;
// A picture this much taller than wide is a phone's: the project puts it in a device frame.
constexpr double kTallRatio = 1.6;

// The video's name without its last extension, or "Video" for a path without a file name.
std::string stem_of(const fs::path& video) { return video.has_filename() ? vl::path_text(video.stem()) : "Video"; }

// ms as a whole count for the progress record: rounded down, saturating.
std::uint64_t whole_ms(double ms) {
  // Written as a negated test so that NaN also gives 0, as zero and negative times do.
  if (!(ms > 0)) return 0;
  // As a double the literal rounds up to 2 to the 64th, the first value that does not fit;
  // converting that or more would be undefined.
  if (ms >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(ms);
}

vl_recording::RecordingInfo imported_recording(const vl_capture::ffmpeg::VideoProbe& probe, double now_ms) {
  vl_recording::RecordingInfo info;
  info.quality = vl_capture::import::kImportQuality;
  info.max_key_frame_interval = 120;
  info.bounds = {0, 0, double(probe.width), double(probe.height)};
  info.refresh_rate = probe.fps;
  info.recording_scale = 1.0;
  info.version = std::string(kImportVersion);
  if (probe.has_audio) info.audio.push_back({"imported", "microphone", kMicrophoneChannel});
  // The recording is dated as if it ended at the import: a 6000 ms video with now_ms at 10000
  // spans 4000 to 10000.
  info.sessions.push_back({0, 0, probe.duration_ms, now_ms - probe.duration_ms, now_ms});
  return info;
}

// Steps 5 to 9 of a conversion: ffmpeg in the new folder, then its description files.
vl::Result<void, RecordingError> convert(const fs::path& video, const vl_capture::ffmpeg::VideoProbe& probe,
                                         const fs::path& folder, OpenProgress& progress, const ConversionProgress& map,
                                         double now_ms) {
  const vl_capture::ffmpeg::LongRun run{
      .args = vl_capture::import::import_video_args(video, probe, vl_capture::import::kImportQuality),
      .working_folder = folder,
      .operation = "convert the video",
      .subject = video,
      .length_ms = probe.duration_ms,
      .cancel = &progress.cancel.flag(),
      .on_progress = [&](double ms) { progress.done = map.done_at(ms, probe.duration_ms); }};
  if (auto ran = vl_capture::ffmpeg::run_long(run); !ran) return vl::Err(ran.error());
  // Written after ffmpeg has succeeded, so a failed or cancelled run does not leave metadata
  // saying "complete".
  if (auto written = vl_recording::metadata::write_metadata(imported_recording(probe, now_ms), folder, "complete");
      !written) {
    return vl::Err(written.error());
  }
  return {};
}

}  // namespace

// After a download, 3000 ms of a 6000 ms video gives 500 + 250 = 750. The divisor is at least 1,
// so a length of 0 does not divide by zero.
std::uint64_t ConversionProgress::done_at(double ms, double duration_ms) const {
  if (!after_download) return whole_ms(ms);
  return kDownloadShare + whole_ms(ms / std::max(duration_ms, 1.0) * double(kDownloadShare));
}

std::string folder_time_text(std::chrono::system_clock::time_point at) {
  return vl::local_time_text(std::chrono::system_clock::to_time_t(at), "%Y-%m-%d %H.%M.%S");
}

std::string import_folder_name(const fs::path& video, std::chrono::system_clock::time_point at) {
  return "Import " + stem_of(video) + " " + folder_time_text(at);
}

vl::Result<fs::path, JobError> convert_into_project(const fs::path& video, OpenProgress& progress,
                                                    const ImportPlaces& places, const ConversionProgress& map) {
  auto probe = vl_capture::ffmpeg::probe_video(video);
  if (!probe) return vl::Err(JobError::of(probe.error()));
  // After a download the total is the one the Loom import set; setting it here would replace 1000
  // with a length in ms.
  if (!map.after_download) progress.total = std::max<std::uint64_t>(whole_ms(probe->duration_ms), 1);

  // One clock reading serves both the folder name and the recording's times.
  const auto now = places.clock();
  const fs::path folder = places.recordings / import_folder_name(video, now);
  // A missing folder or an existing empty one may be used. Anything else is refused, which also
  // keeps the remove_all below from deleting an earlier import.
  std::error_code ec;
  // An import of the same video in the same second finds its folder in use.
  if (fs::exists(folder, ec) && !(fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec)) {
    return vl::Err(JobError::of(RecordingError{RecordingError::OutputExists{folder}}));
  }
  fs::create_directories(folder, ec);
  if (ec) return vl::Err(JobError::of(RecordingError::io_at(folder, ec)));

  const double now_ms = double(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  if (auto converted = convert(video, *probe, folder, progress, map, now_ms); !converted) {
    fs::remove_all(folder, ec);
    return vl::Err(JobError::of(converted.error()));
  }

  vl_session::create::NewProjectOptions options;
  options.name = stem_of(video);
  options.projects_dir = places.projects;
  // 1080 x 1920 gives 1728 <= 1920 and gets the frame; 1080 x 1440 does not.
  options.device_frame = double(probe->width) * kTallRatio <= double(probe->height);
  auto made = vl_session::create::new_project_from_recording(folder, std::move(options));
  // The folder is kept on this path, as the recording in it is complete without the project.
  if (!made) return vl::Err(JobError::of_session(std::move(made).error()));
  vl_session::preview::spawn_preview(made->folder);
  return made->folder;
}

vl::Result<fs::path, JobError> import_video_file(const fs::path& video, OpenProgress& progress,
                                                 const ImportPlaces& places) {
  return convert_into_project(video, progress, places, ConversionProgress{});
}

}  // namespace vl_import
