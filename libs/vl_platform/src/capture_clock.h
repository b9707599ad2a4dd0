#pragma once
// When a recording's samples were captured, from reads whose own stamps may come late.
//
// A read is stamped with the clock just after it minus the latency the server reports, which
// counts what waits in the stream's buffer behind the read. Samples the client's connection has
// not taken in yet are not counted: when the threads that take them in are held up (every core
// busy), the stamp comes out late by that long. The samples themselves keep time: the source
// makes them at its rate. So each read's stamp, less the samples read before it, is a guess of
// the instant the stream began; a late stamp only ever guesses later, and the earliest guess of
// the last second is kept. Every read is then stamped from that instant and its sample count.

#include <chrono>
#include <cstdint>
#include <deque>

namespace vl_platform::audio::detail {

class CaptureClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CaptureClock(std::uint32_t rate) : rate_(rate) {}

  // `frames` were read, the last of them captured at `stamped` by the read's own account;
  // returns when the last of them was captured.
  Clock::time_point last_frame_captured(std::uint64_t frames, Clock::time_point stamped);

 private:
  struct Guess {
    std::uint64_t frames_before;  // frames read up to the guess's read, inclusive
    Clock::time_point began;
  };
  Clock::duration frames_duration(std::uint64_t frames) const;

  std::uint32_t rate_;
  std::uint64_t frames_ = 0;
  std::deque<Guess> guesses_;  // the last second's, earliest `began` first after pruning
};

}  // namespace vl_platform::audio::detail
