#pragma once
// A finished recording folder becomes a new project package in the projects folder: the
// package folders are made, the recording is moved in whole, and the first version of the
// project is built and saved (one scene playing the whole recording, the look chosen for the
// kind of capture, automatic zooms from the recorded input, chapters from the markers).
//
//   <projects>/<name>.vorelle/
//     data/  QuickLook/  assets/        empty
//     recording/                        the former recording folder
//     project.json  meta.json  recording-markers.json

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vl_core/result.h"
#include "vl_project/chapters.h"
#include "vl_project/config.h"
#include "vl_session/session_error.h"
#include "vl_session/session_package.h"

namespace vl_session::create {

struct NewProjectOptions {
  std::optional<vl_project::Config> config;  // none: the default configuration
  std::string name;                          // before vl::sanitize_file_name
  std::filesystem::path projects_dir;
  std::vector<double> markers;  // chapter marker times, ms of recording time, as reported
  bool auto_zoom = false;
  bool device_frame = false;  // put the recording into a device mockup
};

// The recording folder must be finished (nothing writes to it any more); after success it is
// gone from its old place. A failure leaves no package behind and the recording at its old
// place; only when moving it back fails too are the package and what reached it kept, so every
// file of the recording exists at its old place, in the package, or both.
vl::Result<SessionPackage, SessionError> new_project_from_recording(const std::filesystem::path& recording_folder,
                                                                    NewProjectOptions options);

// "Chapter 1" at 0, then one chapter per marker that is finite, lies within [1000, duration -
// 1000] and at least 1000 ms after the last one kept (in ascending order); none when no marker
// is kept.
std::vector<vl_project::Chapter> chapters_from_markers(const std::vector<double>& markers, double duration_ms);

// The date text of a recording marker: start + m ms as "YYYY-MM-DDTHH:MM:SS.mmmZ" (cut to whole
// milliseconds); empty for an instant that is not finite or outside the years 0 to 9999.
std::string marker_date_text(double unix_start_ms, double marker_ms);

}  // namespace vl_session::create
