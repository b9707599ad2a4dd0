/*
 * Fills in the options of a new project for one finished recording and hands them, with the
 * recording's path, to the session library, whose package or error goes back to the caller
 * unchanged.
 */
#include "app/screens/recorder/recording_project.h"

#include "app/screens/recorder/launch_rules.h"
#include "vl_session/create/new_project.h"

namespace vorelle::recorder {

vl::Result<vl_session::SessionPackage, vl_session::SessionError> make_recording_project(
    const std::filesystem::path& recording, const std::filesystem::path& projects_dir, std::vector<double> markers) {
  vl_session::create::NewProjectOptions o;
  o.name = launch::project_name(recording);
  o.projects_dir = projects_dir;
  o.markers = std::move(markers);
  o.auto_zoom = true;
  o.device_frame = false;
  return vl_session::create::new_project_from_recording(recording, std::move(o));
}

}  // namespace vorelle::recorder
