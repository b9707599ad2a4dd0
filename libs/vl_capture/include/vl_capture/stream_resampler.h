#pragma once
// A streaming resampler for stretches near 1: each chunk is stretched by its own factor and the
// output is continuous across chunks (the position between samples carries over), so a slowly
// changing stretch makes no click. Cubic (Catmull-Rom) interpolation: at a stretch of exactly 1
// the samples come out unchanged. The last few frames received are held until the frames after
// them come, to interpolate across the boundary.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vl_capture::audio {

class StreamResampler {
 public:
  explicit StreamResampler(std::uint16_t channels) : channels_(channels > 0 ? channels : 1) {}

  // Appends `in` (interleaved), stretched by `stretch` (frames out per frame in), to `out`;
  // returns the frames appended.
  std::size_t push(std::span<const float> in, double stretch, std::vector<float>& out);
  // Appends the frames still held, unstretched, and starts afresh; returns the frames appended.
  std::size_t drain(std::vector<float>& out);
  // Frames received that are not out yet (with the position between samples): where the next
  // frame received goes is this far past the last frame out.
  double pending_frames() const { return double(held_.size() / channels_) - position_; }
  void reset();

 private:
  std::uint16_t channels_;
  std::vector<float> held_;
  double position_ = 0;  // of the next frame out, in frames of `held_`
};

}  // namespace vl_capture::audio
