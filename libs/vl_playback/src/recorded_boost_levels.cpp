/*
 * Expands each recorded source into one entry per boost level it must be decoded at, by scanning
 * the items of its kind. The result keeps the sources' order, with 0 dB first for each.
 */
#include "recorded_boost_levels.h"

#include <algorithm>
#include <cmath>

namespace vl_playback {

std::vector<RecordedBoostLevel> recorded_boost_levels(const std::vector<RecordedSource>& sources,
                                                      const std::vector<vl_engine::AudioItem>& items,
                                                      std::string_view other_label) {
  constexpr double kSameLevelDb = 0.05;
  std::vector<RecordedBoostLevel> out;
  for (const auto& source : sources) {
    std::vector<double> levels{0};
    for (const auto& item : items) {
      // Any track other than the microphone counts towards the sources that are not the
      // microphone.
      if ((item.track == vl_project::AudioClipTrack::Microphone) != source.microphone) continue;
      const bool known = std::ranges::any_of(
          levels, [&](double level) { return std::abs(level - item.boost_db) < kSameLevelDb; });
      // The first of several close levels stays: after 3.00, 3.04 is dropped but 3.06 is added.
      if (!known) levels.push_back(item.boost_db);
    }
    const std::string label = source.microphone ? "voice" : std::string(other_label);
    for (double level : levels) out.push_back({source, label, level});
  }
  return out;
}

}  // namespace vl_playback
