#pragma once
// The project package a finished recording becomes, made the one way for a Finish and for a
// recording kept at the start after its program was killed: named after the recording's folder,
// automatic zooms on, no device frame, chapters from the markers.

#include "vl_core/result.h"
#include "vl_session/session_error.h"
#include "vl_session/session_package.h"

#include <filesystem>
#include <vector>

namespace vorelle::recorder {

// The recording is moved into the new package in `projects_dir` (see new_project.h: a failure
// leaves it where it was).
vl::Result<vl_session::SessionPackage, vl_session::SessionError> make_recording_project(
    const std::filesystem::path& recording, const std::filesystem::path& projects_dir, std::vector<double> markers);

}  // namespace vorelle::recorder
