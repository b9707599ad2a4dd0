/*
 * Adds a dropped item to a package that already exists. add_to_project picks the branch by whether
 * the item is a video file. For a video, append_dropped_video probes it, opens the package,
 * extends the recording, gives the added stretch a slice in the first scene and saves; a failed
 * step ends the work there.
 */
#include "vl_import/package_append.h"

#include "vl_capture/append_video.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/video_probe.h"
#include "vl_import/project_join.h"
#include "vl_project/ids.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include <algorithm>
#include <cmath>

namespace vl_import {
namespace {

namespace fs = std::filesystem;

// The slice that plays the appended stretch as it is.
vl_project::Slice appended_slice(const vl_capture::merge::AppendedPart& part) {
  // Source times count from the start of the whole recording: 10000 ms before and 4000 ms added
  // give a slice from 10000 to 14000.
  vl_project::Slice slice;
  slice.id = vl_project::new_id();
  slice.source_start_ms = part.before_ms;
  slice.source_end_ms = part.before_ms + part.added_ms;
  return slice;
}

void set_total(OpenProgress& progress, double ms) {
  progress.total.store(static_cast<std::uint64_t>(std::max(std::floor(ms), 1.0)), std::memory_order_relaxed);
}

}  // namespace

vl::Result<void, JobError> append_dropped_video(const fs::path& package, const fs::path& video, OpenProgress& progress,
                                                double open_length_ms) {
  auto probe = vl_capture::ffmpeg::probe_video(video);
  if (!probe) return vl::Err(JobError::of(probe.error()));
  set_total(progress, open_length_ms + probe->duration_ms);
  auto loaded = vl_project::open_package(package);
  if (!loaded) return vl::Err(JobError::of(std::move(loaded).error()));
  // Refused before the recording is touched: the slice would have no scene to go to.
  if (loaded->project.scenes.empty()) return vl::Err(JobError::of(std::string("the project has no scene to add the video to")));
  auto part = vl_capture::merge::append_video(vl_project::recording_dir(*loaded), video, progress.done,
                                              progress.cancel.flag());
  if (!part) return vl::Err(JobError::of(part.error()));
  // The slice takes its times from what append_video reports, not from the probe, so it can be
  // built only after the append.
  loaded->project.scenes.front().slices.push_back(appended_slice(*part));
  if (auto saved = vl_project::save_project(*loaded); !saved) return vl::Err(JobError::of(saved.error()));
  return {};
}

vl::Result<void, JobError> add_to_project(const fs::path& package, const fs::path& item, OpenProgress& progress,
                                          double open_length_ms) {
  if (vl_capture::import::is_video_file(item)) return append_dropped_video(package, item, progress, open_length_ms);
  return join_dropped_project(package, item, progress, open_length_ms);
}

}  // namespace vl_import
