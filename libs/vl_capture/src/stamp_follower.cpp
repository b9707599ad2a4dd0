#include "vl_capture/stamp_follower.h"

#include <algorithm>
#include <cmath>

namespace vl_capture::audio {

Placement StampFollower::place(double offset_frames, std::size_t frames, bool after_loss) {
  if (after_loss || !(std::fabs(offset_frames) * 1000.0 / rate_ <= kContinuousMs)) {
    smoothed_ = 0;  // the chunk goes where its stamp says: no offset is left
    return Placement{true, 1};
  }
  // A first-order low pass in time, whatever the chunks' lengths.
  const double weight = 1 - std::exp(-double(frames) / (kSmoothingSeconds * rate_));
  smoothed_ += weight * (offset_frames - smoothed_);
  const double stretch = 1 + std::clamp(smoothed_ / (kTakeUpSeconds * rate_), -kMostStretch, kMostStretch);
  return Placement{false, stretch};
}

}  // namespace vl_capture::audio
