/*
 * Turns a colour frame into a small grey picture, runs OpenCV's cascade on it and reports one
 * chosen face as fractions of the frame. A detector comes only from `create`, which loads the
 * model first. `detect` rewrites the grey buffer and uses the cascade held in `Impl`, so calls on
 * one detector must not overlap.
 */
#include "vl_vision/face_detector.h"

#include "face_model_data.h"

#include <opencv2/core.hpp>
#include <opencv2/core/persistence.hpp>
#include <opencv2/objdetect.hpp>

#include <string>

namespace vl_vision {
namespace {

// Measured in the grey picture: for a frame 1280 wide, reduced to 320, this is 128 frame pixels.
constexpr int kMinFacePixels = 32;
constexpr double kPyramidScale = 0.8;  // each level 0.8 times the one before
constexpr int kMinNeighbours = 3;      // more than three windows: the score threshold

}  // namespace

struct FaceDetector::Impl {
  cv::CascadeClassifier cascade;
  std::vector<std::uint8_t> gray;
};

FaceDetector::FaceDetector(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FaceDetector::FaceDetector(FaceDetector&&) noexcept = default;
FaceDetector& FaceDetector::operator=(FaceDetector&&) noexcept = default;
// Defined here because `unique_ptr` needs the complete `Impl` to destroy it. After a move `impl_`
// is null, so `detect` must not be called on the moved-from object.
FaceDetector::~FaceDetector() = default;

vl::Result<FaceDetector, VisionError> FaceDetector::create() {
  auto impl = std::make_unique<Impl>();
  try {
    // MEMORY makes OpenCV parse the string as the model itself, not as a file name.
    cv::FileStorage model(std::string(face_model_data()), cv::FileStorage::READ | cv::FileStorage::MEMORY);
    if (!model.isOpened() || !impl->cascade.read(model.getFirstTopLevelNode()) || impl->cascade.empty()) {
      return vl::Err(VisionError{"the built-in face model could not be read"});
    }
  } catch (const cv::Exception& e) {
    return vl::Err(VisionError{"the built-in face model could not be read: " + std::string(e.what())});
  }
  return FaceDetector(std::move(impl));
}

std::optional<FaceBox> FaceDetector::detect(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                            std::uint32_t height, bool bgra) {
  // The zero checks come first because `width` is a divisor. Dividing avoids overflow in width x
  // height x 4: 640 x 480 needs 1228800 bytes, and one byte less gives 479 rows and is refused.
  if (width == 0 || height == 0 || pixels.size() / 4 / width < height) return std::nullopt;
  const GreySize size = grey_size(width, height);
  to_gray(pixels, width, height, bgra, size.width, size.height, impl_->gray);

  std::vector<cv::Rect> boxes;
  std::vector<int> windows;
  try {
    // The Mat uses the buffer without copying, so `gray` must not be resized until detection ends.
    const cv::Mat gray(static_cast<int>(size.height), static_cast<int>(size.width), CV_8UC1, impl_->gray.data());
    // The scale factor is 1 / 0.8 = 1.25, and `windows` receives the number of merged windows for
    // each box.
    impl_->cascade.detectMultiScale(gray, boxes, windows, 1.0 / kPyramidScale, kMinNeighbours, 0,
                                    cv::Size(kMinFacePixels, kMinFacePixels));
  } catch (const cv::Exception&) {
    return std::nullopt;
  }
  std::vector<DetectedFace> faces;
  faces.reserve(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const cv::Rect& b = boxes[i];
    faces.push_back({b.x, b.y, static_cast<std::uint32_t>(b.width), static_cast<std::uint32_t>(b.height),
                     i < windows.size() ? static_cast<double>(windows[i]) : 0.0});
  }
  const std::optional<DetectedFace> face = pick_face(faces);
  if (!face) return std::nullopt;
  const double w = size.width, h = size.height;
  // Dividing by the grey size gives frame fractions: x = 80 in a 320-wide picture is 0.25.
  return FaceBox{face->x / w, face->y / h, face->width / w, face->height / h, face->score};
}

}  // namespace vl_vision
