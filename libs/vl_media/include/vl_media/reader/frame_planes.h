#pragma once
// A decoded frame's 4:2:0 planes, handed on with the frame where its user converts them itself
// (DecodeOptions::keep_planes): a picture drawn in part, or scaled down, needs only the rows and
// columns it shows converted, and writing a whole 1080p picture costs more than converting it.

#include <cstdint>
#include <vector>

namespace vl_media::reader {

// The factors ffmpeg's scaler derives for a stream's colours, in the steps of its 16-bit sums.
struct YuvFactors {
  std::int16_t luma, red_from_v, blue_from_u, green_from_u, green_from_v, luma_offset;
  friend bool operator==(const YuvFactors&, const YuvFactors&) = default;
};

class FramePlanes {
 public:
  FramePlanes() = default;
  FramePlanes(std::vector<std::uint8_t> bytes, std::uint32_t width, std::uint32_t height, const YuvFactors& factors,
              bool bgra)
      : bytes_(std::move(bytes)), width_(width), height_(height), factors_(factors), bgra_(bgra) {}

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // Pixels [from, to) of row `row` as the frame's RGBA (or BGRA) bytes, pixel `from` first in
  // `out`: the very bytes the decoder's own conversion of the whole picture gives.
  void convert_row(std::uint32_t row, std::uint32_t from, std::uint32_t to, std::uint8_t* out) const;
  // The whole picture, width x height x 4 bytes.
  void convert_whole(std::uint8_t* out) const;

  // Y, then U and V; for the decoder, which reads each frame's planes into a buffer of these.
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t width_ = 0, height_ = 0;
  YuvFactors factors_{};
  bool bgra_ = false;
};

}  // namespace vl_media::reader
