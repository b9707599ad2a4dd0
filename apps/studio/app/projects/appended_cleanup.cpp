#include "app/projects/appended_cleanup.h"

#include "vl_project/appended_tail.h"
#include "vl_project/package.h"

#include <cstdio>

namespace vorelle::projects {
namespace {

std::string whole_ms_text(double ms) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", ms);
  return text;
}

}  // namespace

std::optional<CleanupLine> take_out_unused_appended_video(const std::filesystem::path& package,
                                                          const ShortenRecording& shorten) {
  auto loaded = vl_project::open_package(package);
  if (!loaded) return std::nullopt;
  const std::optional<double> keep = vl_project::unused_appended_tail(*loaded);
  if (!keep) return std::nullopt;
  auto shortened = shorten(vl_project::recording_dir(*loaded), *keep);
  CleanupLine line;
  if (shortened) {
    line.text = "took unused appended video out of " + package.string() + " (kept " + whole_ms_text(*keep) + " ms)";
  } else {
    line.level = vl::log::Level::Warn;
    line.text = "could not take unused appended video out of " + package.string() + ": " + shortened.error().fmt();
  }
  vl::log::write(line.level, "vorelle::app", line.text);
  return line;
}

}  // namespace vorelle::projects
