#pragma once
// A decoded frame's 4:2:0 planes, handed on with the frame where its user converts them itself
// (DecodeOptions::keep_planes): a picture drawn in part, or scaled down, needs only the rows and
// columns it shows converted, and writing a whole 1080p picture costs more than converting it.

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vl_media::reader {

// Allocator `A`, but for the elements a container makes without a value: those are left
// unwritten. A frame's buffer is filled by the pipe or a conversion right after it is sized,
// and zeroing it first would cost a pass over every byte (and fault in every fresh page).
template <class A>
class LeftUnwritten : public A {
 public:
  using A::A;
  LeftUnwritten() = default;
  LeftUnwritten(const A& a) noexcept : A(a) {}  // implicit: from the allocator adapted
  template <class U>
  struct rebind {
    using other = LeftUnwritten<typename std::allocator_traits<A>::template rebind_alloc<U>>;
  };
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    std::allocator_traits<A>::construct(static_cast<A&>(*this), p, std::forward<Args>(args)...);
  }
  LeftUnwritten select_on_container_copy_construction() const {
    return std::allocator_traits<A>::select_on_container_copy_construction(static_cast<const A&>(*this));
  }
};

// The bytes of a frame's planes.
using PlanesBytes = std::vector<std::uint8_t, LeftUnwritten<std::allocator<std::uint8_t>>>;

// The factors ffmpeg's scaler derives for a stream's colours, in the steps of its 16-bit sums.
struct YuvFactors {
  std::int16_t luma, red_from_v, blue_from_u, green_from_u, green_from_v, luma_offset;
  friend bool operator==(const YuvFactors&, const YuvFactors&) = default;
};

class FramePlanes {
 public:
  FramePlanes() = default;
  FramePlanes(PlanesBytes bytes, std::uint32_t width, std::uint32_t height, const YuvFactors& factors,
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
  PlanesBytes& bytes() { return bytes_; }
  const PlanesBytes& bytes() const { return bytes_; }

 private:
  PlanesBytes bytes_;
  std::uint32_t width_ = 0, height_ = 0;
  YuvFactors factors_{};
  bool bgra_ = false;
};

}  // namespace vl_media::reader
