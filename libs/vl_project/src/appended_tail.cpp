/*
 * Finds where the unused end of a recording's appended parts begins, so that a caller gets one cut
 * position in milliseconds or nothing. The source ranges used by slices and audio clips are
 * compared with the display recorder's appended ranges. The result is empty when there is no
 * recording, display recorder or appended part, or when the end is in use.
 */
#include "vl_project/appended_tail.h"

#include "vl_project/audio_clips.h"
#include "vl_recording/session_extensions.h"

#include <algorithm>

namespace vl_project {

std::optional<double> unused_appended_tail(const ProjectPackage& package) {
  if (!package.recording) return std::nullopt;
  const vl_recording::RecorderEntry* screen = vl_recording::display_recorder(*package.recording);
  if (screen == nullptr) return std::nullopt;
  const auto used = tracks::used_source_ranges(package.project.scenes);
  std::vector<vl_recording::AppendedRange> parts = vl_recording::appended_ranges(*screen);
  if (parts.empty()) return std::nullopt;
  // The backward walk below needs the parts in time order.
  std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.start_ms < b.start_ms; });

  const auto overlaps = [&](const vl_recording::AppendedRange& part) {
    return std::any_of(used.begin(), used.end(), [&](const auto& range) {
      // Each edge gives way by 1 ms: for a part starting at 1000, a range ending at 1000.5 does
      // not count as use.
      return range.second > part.start_ms + 1 && part.start_ms + part.length_ms - 1 > range.first;
    });
  };
  // Walks back from the last part to the first of the trailing unused ones. With parts at 1000 and
  // 2000, each 500 long, and use of 0 to 1500, it stops at index 1 and the cut is 2000.
  std::size_t first_unused = parts.size();
  while (first_unused > 0 && !overlaps(parts[first_unused - 1])) --first_unused;
  if (first_unused == parts.size()) return std::nullopt;  // the last part is used
  const double cut = parts[first_unused].start_ms;
  // The overlap test alone is not enough: a used range lying past the end of the parts overlaps
  // none of them, yet still needs the source after the cut.
  for (const auto& range : used)
    if (range.second > cut + 1) return std::nullopt;
  return cut;
}

}  // namespace vl_project
