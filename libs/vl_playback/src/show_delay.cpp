/*
 * Times each picture from its choice to its showing, and from one choice to the next. chosen()
 * opens a measurement and shown() closes it once, so the two are meant to alternate; gaps longer
 * than kLongestFrame are left out.
 */
#include "vl_playback/show_delay.h"

#include <algorithm>

namespace vl_playback {

ShowDelay::Duration ShowDelay::Window::median() const {
  if (count_ == 0) return Duration::zero();
  // nth_element reorders its range, so it works on a copy and the ring keeps its order for add().
  std::array<Duration, kFrames> sorted = values_;
  const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
  const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
  std::nth_element(sorted.begin(), mid, end);
  if (count_ % 2 == 1) return *mid;
  // For an even count the other middle value is the largest one before mid: 10, 20, 30, 40 gives
  // 20 + (30 - 20) / 2 = 25.
  const Duration lower = *std::max_element(sorted.begin(), mid);
  return lower + (*mid - lower) / 2;
}

void ShowDelay::Window::add(Duration d) {
  values_[next_] = std::max(d, Duration::zero());
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
}

void ShowDelay::chosen(Instant at) {
  if (chosen_at_ && shown_since_choice_ && at > *chosen_at_ && at - *chosen_at_ <= kLongestFrame)
    holds_.add(at - *chosen_at_);
  chosen_at_ = at;
  shown_since_choice_ = false;
}

void ShowDelay::shown(std::optional<Instant> at) {
  if (!at || !chosen_at_ || shown_since_choice_ || *at < *chosen_at_ || *at - *chosen_at_ > kLongestFrame) return;
  delays_.add(*at - *chosen_at_);
  shown_since_choice_ = true;
}

}  // namespace vl_playback
