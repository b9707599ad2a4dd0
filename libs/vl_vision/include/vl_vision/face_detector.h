#pragma once
// The face detector under the camera's face tracking: for a camera frame, the one face that
// matters, as a box in fractions of the frame.
//
// OpenCV's cascade classifier with the frontal-face cascade built into the program. The frame
// is reduced to a grey picture at most 320 pixels wide; faces of at least 32 pixels there are
// searched over an image pyramid whose windows grow by 1 / 0.8 from level to level. OpenCV
// steps its window by its own stride (one or two pixels), which cannot be set.
//
// Score: the number of raw detection windows merged into the face's box, a measure of how sure
// the cascade is. A face counts when more than three windows found it (OpenCV's minNeighbors 3,
// its own default), so every face reported scores 4 or more; this stands for the model score
// threshold of 2.0. With fewer windows false faces survive on clothing and backgrounds.

#include "vl_core/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vl_vision {

struct FaceBox {
  double x = 0, y = 0;  // top-left corner, fractions of the frame's width and height
  double w = 0, h = 0;
  double score = 0;
  friend bool operator==(const FaceBox&, const FaceBox&) = default;
};

struct VisionError {
  std::string message;
  const std::string& text() const { return message; }
};

// One face as the platform detector reports it, in pixels of the grey picture.
struct DetectedFace {
  std::int32_t x = 0, y = 0;
  std::uint32_t width = 0, height = 0;
  double score = 0;
};

struct GreySize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const GreySize&, const GreySize&) = default;
};

// Frames wider than 320 pixels shrink to 320 wide with their aspect; a side never drops below 1.
GreySize grey_size(std::uint32_t width, std::uint32_t height);

// Box-averages 4-byte pixels (R, G, B, A, or B, G, R, A with `bgra`) into `out` at the given
// size, each pixel weighing 77 R + 150 G + 29 B; alpha is never read. `pixels` must hold
// width x height x 4 bytes.
void to_gray(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height, bool bgra,
             std::uint32_t out_width, std::uint32_t out_height, std::vector<std::uint8_t>& out);

// The largest box; between equal areas the higher score; then the later one.
std::optional<DetectedFace> pick_face(std::span<const DetectedFace> faces);

class FaceDetector {
 public:
  // Loads the built-in cascade; reads no file.
  static vl::Result<FaceDetector, VisionError> create();
  FaceDetector(FaceDetector&&) noexcept;
  FaceDetector& operator=(FaceDetector&&) noexcept;
  ~FaceDetector();

  // The chosen face of a frame of packed 4-byte pixels; none for a frame without a face, a
  // zero side or fewer than width x height x 4 bytes. Reuses its grey buffer between calls.
  std::optional<FaceBox> detect(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                                bool bgra);

 private:
  struct Impl;
  explicit FaceDetector(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vl_vision
