/*
 * Rescues recordings and clears partial exports left by a killed program, away from the
 * interface's frames. KeepAtStart::start queues keep_left_work on the disk writer, and the job
 * leaves its result in an Outcome it shares with the object. take is polled: it gives nothing
 * until the handle has ended, then moves the result out.
 */
#include "app/shell/kept_at_start.h"

#include "app/screens/recorder/controls_rules.h"
#include "app/screens/recorder/launch_rules.h"
#include "app/screens/recorder/recording_lock.h"
#include "app/screens/recorder/recording_project.h"
#include "vl_capture/left_recordings.h"
#include "vl_core/env.h"
#include "vl_core/known_folders.h"
#include "vl_core/log.h"
#include "vl_media/writer/partial_outputs.h"
#include "vl_session/preview_picture.h"

#include <cmath>

namespace vorelle::shell {
namespace {

constexpr std::string_view kComponent = "vorelle::kept_at_start";

}  // namespace

std::string kept_at_start_notice(const std::string& name, double kept_ms) {
  // Negative times are raised to 0 before the unsigned cast, which would otherwise wrap. 5,500 ms
  // rounds to 6 seconds, 5,499 ms to 5.
  const auto seconds = std::uint64_t(std::llround(std::max(0.0, kept_ms) / 1000.0));
  return "A recording cut short at " + recorder::controls::timer_text(seconds) + " was kept: " + name;
}

std::string unmade_at_start_notice(const std::filesystem::path& folder, const std::string& why) {
  return "A recording cut short was kept in the folder " + folder.string() + ", but its project could not be made: " +
         why;
}

KeptAtStart keep_left_work(const std::filesystem::path& recordings, const std::filesystem::path& projects_dir,
                           const std::vector<std::filesystem::path>& export_folders,
                           const std::filesystem::path& recording_lock) {
  KeptAtStart out;
  for (const std::filesystem::path& folder : export_folders) vl_media::writer::remove_orphaned_partials(folder);
  // The lock of the program that records is held while the recordings are sorted: one that it
  // finishes has given back its reserve, and only the lock tells it from one left.
  std::vector<std::filesystem::path> left_folders;
  {
    // The search is told whether the lock was obtained. The block's end releases it, so it is not
    // held through the slower mending below.
    const auto lock = recorder::RecordingLock::take(recording_lock);
    left_folders = vl_capture::find_left_recordings(recordings, lock.has_value());
  }
  for (const std::filesystem::path& folder : left_folders) {
    std::optional<vl_capture::LeftRecording> left = vl_capture::keep_left_recording(folder);
    // A folder that yields no recording is passed over without a notice.
    if (!left) continue;
    auto made = recorder::make_recording_project(folder, projects_dir, left->markers);
    if (!made) {
      const std::string why = made.error().text();
      vl::log::warn(kComponent, "A recording left by a killed program could not be made a project: " + why);
      // A failure adds a notice but no package, so the two lists can differ in length and must not
      // be paired by index. The loop goes on to the next folder.
      out.notices.push_back(unmade_at_start_notice(folder, why));
      continue;
    }
    vl_session::preview::spawn_preview(made->folder);
    out.packages.push_back(made->folder);
    out.notices.push_back(kept_at_start_notice(recorder::launch::project_name(folder), left->kept_ms));
  }
  return out;
}

void KeepAtStart::start() {
  // Shared ownership lets the job write its result even if this object is gone by then.
  outcome_ = std::make_shared<Outcome>();
  std::vector<std::filesystem::path> export_folders{vl::projects_dir()};
  // The variable names an output file, so its parent is the folder to search.
  if (auto out = vl::env::value("VL_EXPORT_OUT")) export_folders.push_back(std::filesystem::path(*out).parent_path());
  handle_ = ui::disk_writer().submit(
      "kept-at-start", [outcome = outcome_, recordings = vl::recordings_dir(), projects = vl::projects_dir(),
                        export_folders = std::move(export_folders)]() -> std::optional<std::string> {
        KeptAtStart kept = keep_left_work(recordings, projects, export_folders, recorder::recording_lock_file());
        // Locked only once the work is done, so the mutex covers just the move.
        std::lock_guard lock(outcome->mutex);
        outcome->kept = std::move(kept);
        return std::nullopt;
      });
}

std::optional<KeptAtStart> KeepAtStart::take() {
  // An empty handle means not started or already taken, so outcome_ is not touched before start
  // has made it. Resetting the handle is what makes the handout happen once.
  if (!handle_ || !handle_->ended()) return std::nullopt;
  handle_.reset();
  std::lock_guard lock(outcome_->mutex);
  return std::move(outcome_->kept);
}

}  // namespace vorelle::shell
