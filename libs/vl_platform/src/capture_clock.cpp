#include "capture_clock.h"

namespace vl_platform::audio::detail {

CaptureClock::Clock::duration CaptureClock::frames_duration(std::uint64_t frames) const {
  const auto whole = frames / rate_, part = frames % rate_;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(whole) +
                                                     std::chrono::nanoseconds(part * 1'000'000'000 / rate_));
}

CaptureClock::Clock::time_point CaptureClock::last_frame_captured(std::uint64_t frames, Clock::time_point stamped) {
  frames_ += frames;
  const Clock::time_point began = stamped - frames_duration(frames_);
  // Later guesses that are no earlier can never be the earliest again: the deque stays
  // increasing in `began`, and its front is the earliest guess of the window.
  while (!guesses_.empty() && guesses_.back().began >= began) guesses_.pop_back();
  guesses_.push_back({frames_, began});
  while (frames_ - guesses_.front().frames_before > rate_) guesses_.pop_front();
  return guesses_.front().began + frames_duration(frames_);
}

}  // namespace vl_platform::audio::detail
