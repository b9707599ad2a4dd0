/*
 * Joins a second project onto an open one. join_dropped_project opens both packages and checks
 * them, joins the recordings on disk, merges the second project into the first in memory using the
 * join's outcome, and saves the first. The recording and the saved project have to match, so the
 * join is made final as the last step.
 */
#include "vl_import/project_join.h"

#include "vl_capture/join_recordings.h"
#include "vl_core/path_text.h"
#include "vl_project/merge.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include <algorithm>
#include <cmath>

namespace vl_import {
namespace {

namespace fs = std::filesystem;

// A package without a recording counts as 0, so the total can be set before that case is refused.
double recorded_ms(const vl_project::ProjectPackage& package) {
  double sum = 0;
  if (package.recording) {
    for (const auto& session : package.recording->sessions) sum += session.duration_ms;
  }
  return sum;
}

std::string quoted_name(const fs::path& dropped) {
  return "\u201C" + vl::path_text(dropped.stem()) + "\u201D";
}

}  // namespace

vl::Result<void, JobError> join_dropped_project(const fs::path& package, const fs::path& dropped, OpenProgress& progress,
                                                double open_length_ms) {
  auto second = vl_project::open_package(dropped);
  if (!second) return vl::Err(JobError::of(std::move(second).error()));
  // The sum is raised to 1 before rounding down: 0 gives 1, and 9000.7 gives 9000.
  const double total = std::floor(std::max(open_length_ms + recorded_ms(*second), 1.0));
  progress.total.store(static_cast<std::uint64_t>(total), std::memory_order_relaxed);
  if (!second->recording) {
    return vl::Err(JobError::of(vl_capture::RecordingError::invalid_config(quoted_name(dropped) + " has no recording in it")));
  }
  auto first = vl_project::open_package(package);
  if (!first) return vl::Err(JobError::of(std::move(first).error()));
  // The merge takes the dropped timeline into the first scene: refused before the recording is
  // touched when either has none.
  if (first->project.scenes.empty()) return vl::Err(JobError::of(std::string("the project has no scene to add the project to")));
  if (second->project.scenes.empty()) return vl::Err(JobError::of(quoted_name(dropped) + " has no scene in it"));

  // Folders and crops go in the same order, open project first; swapping one pair would match a
  // crop with the other project's recording.
  auto joined = vl_capture::merge::join_recordings(vl_project::recording_dir(*first), vl_project::recording_dir(*second),
                                                   first->project.config.crop.rect01,
                                                   second->project.config.crop.rect01, progress.done,
                                                   progress.cancel.flag());
  if (!joined) return vl::Err(JobError::of(std::move(joined).error()));
  // Until the project is saved the join stays undoable: a failure below puts the recording back.
  if (auto merged = vl_project::merge::append_package(*first, *second, joined->outcome()); !merged)
    return vl::Err(JobError::of(std::move(merged).error()));
  if (auto saved = vl_project::save_project(*first); !saved) return vl::Err(JobError::of(std::move(saved).error()));
  // Called before the save, this would let a failed save leave the joined recording beside a
  // project file without the added work.
  joined->keep();
  return {};
}

}  // namespace vl_import
