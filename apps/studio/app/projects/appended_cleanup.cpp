/*
 * Opens the package, asks where its unused appended tail begins and has the given callback cut the
 * recording there. Either outcome of the cut is logged and returned.
 */
#include "app/projects/appended_cleanup.h"

#include "vl_core/whole_number.h"
#include "vl_project/appended_tail.h"
#include "vl_project/package.h"

namespace vorelle::projects {

std::optional<CleanupLine> take_out_unused_appended_video(const std::filesystem::path& package,
                                                          const ShortenRecording& shorten) {
  auto loaded = vl_project::open_package(package);
  if (!loaded) return std::nullopt;
  const std::optional<double> keep = vl_project::unused_appended_tail(*loaded);
  // No value means no unused tail, so the callback does not run and the recording stays as it is.
  if (!keep) return std::nullopt;
  auto shortened = shorten(vl_project::recording_dir(*loaded), *keep);
  CleanupLine line;
  if (shortened) {
    line.text = "took unused appended video out of " + package.string() + " (kept " + vl::whole_number(*keep) + " ms)";
  } else {
    line.level = vl::log::Level::Warn;
    line.text = "could not take unused appended video out of " + package.string() + ": " + shortened.error().fmt();
  }
  vl::log::write(line.level, "vorelle::app", line.text);
  return line;
}

}  // namespace vorelle::projects
