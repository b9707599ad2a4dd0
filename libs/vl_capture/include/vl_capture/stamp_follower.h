#pragma once
// Where a device's chunks of samples go in a track, from their stamps. The stamps are the truth
// on average and the count of samples in the short run: a sound server's stamps jitter by some
// ten milliseconds, and its clock drifts slowly against ours, so a chunk whose stamp is within
// kContinuousMs of where the track has come to follows on from the one before. The offset of
// the stamps, smoothed over about a second, is taken up by stretching the samples a little (at
// most kMostStretch, 0.1 %), never by a drop or an inserted silence. Only a real loss is
// re-placed by its stamp: a chunk further off than that, or one its stream marks as coming
// after a loss (a hole, an overrun, a stalled reader).
//
//   StampFollower follow(48000);
//   const auto p = follow.place(due_frame - track_frame, chunk_frames, after_loss);
//   if (p.replace) ...;              // silence up to the stamp, or the early front dropped
//   else resampler.push(chunk, p.stretch, out);

#include <cstddef>
#include <cstdint>

namespace vl_capture::audio {

struct Placement {
  bool replace = false;  // the chunk goes exactly where its stamp puts it
  double stretch = 1;    // frames written per frame received
};

class StampFollower {
 public:
  static constexpr double kContinuousMs = 70;
  static constexpr double kMostStretch = 0.001;
  // How long the stamps' offset is averaged over, and how long a smoothed offset takes to be
  // taken up: together a loop that settles in a few seconds without overshooting, and that
  // holds a steady drift of 200 ppm within a millisecond.
  static constexpr double kSmoothingSeconds = 1;
  static constexpr double kTakeUpSeconds = 4;

  explicit StampFollower(std::uint32_t rate) : rate_(rate > 0 ? rate : 48000) {}

  // `offset_frames`: where the chunk's stamp puts its first frame, less where the track has come
  // to (positive: the stamp is later); `frames` its length.
  Placement place(double offset_frames, std::size_t frames, bool after_loss);
  // The smoothed offset in frames (0 after a re-place).
  double smoothed() const { return smoothed_; }

 private:
  std::uint32_t rate_;
  double smoothed_ = 0;
};

}  // namespace vl_capture::audio
