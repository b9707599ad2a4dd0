#pragma once
// How far ahead of the sound heard now the preview's picture is to be chosen, as the last frames
// took it: from the choice to the swap that puts the picture on screen (the decode, the render,
// the rest of the interface's frame and the swap), then half of the time it stays there, until
// the next frame's swap. The picture is then the one for the middle of its time on screen, so
// on a busy machine, where a frame takes several times what it takes on a quiet one, it still
// meets its sound; and a picture whose moment is over by then is never chosen: the frames
// between are skipped.

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

namespace vl_playback {

class ShowDelay {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::nanoseconds;

  static constexpr std::size_t kFrames = 15;
  // A longer time from a choice to its swap or to the next choice is a pause between them (the
  // frames of a paused preview choose nothing), not a frame.
  static constexpr Duration kLongestFrame = std::chrono::seconds(1);

  // The median of the last kFrames of each, so that one frame held up (a page fault, a
  // preempted thread) does not throw the next pictures off; zero before any.
  class Window {
   public:
    Duration median() const;
    void add(Duration d);

   private:
    std::array<Duration, kFrames> values_{};
    std::size_t count_ = 0;  // values held, at most kFrames
    std::size_t next_ = 0;   // where the next one goes
  };

  // From a choice to the swap after it, and from one choice to the next.
  Duration delay() const { return delays_.median(); }
  Duration hold() const { return holds_.median(); }
  // How far ahead of now the picture chosen now is to be.
  Duration lead() const { return delay() + hold() / 2; }

  // The frame's picture is chosen at `at`.
  void chosen(Instant at);
  // The runner's report of when the last frame's swap returned. A report older than the last
  // choice (a frame that drew no picture of playback), or a second past it, is no delay.
  void shown(std::optional<Instant> at);

 private:
  Window delays_, holds_;
  std::optional<Instant> chosen_at_;
  bool shown_since_choice_ = false;
};

}  // namespace vl_playback
