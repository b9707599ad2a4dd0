/*
 * Checks the grey conversion and the choice of a face against worked values, then runs the whole
 * detector on a real photograph and on frames it must turn down. The first three tests call free
 * functions with small tables of cases. The fixture's tests each get a newly created detector from
 * SetUp.
 */
#include "vl_vision/face_detector.h"

#include "vl_image/decode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vl_vision {
namespace {

TEST(GreySize, ShrinksWideFramesTo320) {
  struct Case {
    std::uint32_t w, h;
    GreySize out;
  };
  // The last case would round to a height of 0 (1 * 320 / 3000), so it pins the lower bound of 1.
  const Case cases[] = {{1920, 1080, {320, 180}}, {1280, 720, {320, 180}}, {640, 480, {320, 240}},
                        {200, 100, {200, 100}},   {1, 1, {1, 1}},          {3000, 1, {320, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(grey_size(c.w, c.h), c.out);
  }
}

TEST(ToGray, WeighsChannelsAndAveragesBoxes) {
  struct Case {
    std::array<std::uint8_t, 4> px;
    bool bgra;
    std::uint8_t grey;
  };
  // Expected values are cut, not rounded: red is 77 * 255 / 256 = 76.7, so 76, and green is 149.4,
  // so 149. White with alpha 0 still gives 255 because alpha takes no part.
  const Case cases[] = {{{255, 255, 255, 0}, false, 255}, {{0, 0, 0, 255}, false, 0},
                        {{255, 0, 0, 255}, false, 76},    {{0, 255, 0, 255}, false, 149},
                        {{255, 0, 0, 255}, true, 28},     {{0, 0, 255, 255}, true, 76}};
  std::vector<std::uint8_t> out;
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> px(c.px.begin(), c.px.end());
    to_gray(px, 1, 1, c.bgra, 1, 1, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], c.grey) << int(c.px[0]) << "," << int(c.px[1]) << "," << int(c.px[2]) << " bgra " << c.bgra;
  }
  // A 4 x 1 frame of white, black, white, black into 2 x 1: each output pixel averages two.
  const std::vector<std::uint8_t> stripes = {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255};
  to_gray(stripes, 4, 1, false, 2, 1, out);
  // One white and one black pixel average to 127.5, which the integer division cuts to 127.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{127, 127}));
}

TEST(PickFace, LargestThenHigherScoreThenLater) {
  const DetectedFace square{0, 0, 40, 40, 9};
  const DetectedFace wide{10, 0, 60, 30, 3};
  // The areas are 1600 and 1800, so the larger face wins although its score is lower.
  EXPECT_EQ(pick_face(std::vector{square, wide})->x, 10);
  const DetectedFace low{0, 0, 40, 40, 3}, high{5, 0, 40, 40, 4}, high_later{7, 0, 40, 40, 4};
  EXPECT_EQ(pick_face(std::vector{high, low})->x, 5);
  EXPECT_EQ(pick_face(std::vector{high, high_later})->x, 7);
  EXPECT_FALSE(pick_face({}));
}

class FaceDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = FaceDetector::create();
    // A fatal failure here keeps the test body from running, so the tests may dereference
    // detector_ unchecked.
    ASSERT_TRUE(d) << d.error().text();
    detector_.emplace(*std::move(d));
  }
  std::optional<FaceDetector> detector_;
};

TEST_F(FaceDetectorTest, FindsTheFaceOfARealPhotograph) {
  std::ifstream in(VL_FACE_PHOTO, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto photo = vl_image::decode_image_rgba(bytes);
  ASSERT_TRUE(photo) << photo.error().to_string();
  const auto face = detector_->detect(photo->pixels, photo->width, photo->height, false);
  ASSERT_TRUE(face);
  // The astronaut's face: upper middle of the 512 x 512 portrait.
  EXPECT_GT(face->x, 0.25);
  // Positions and sizes are fractions of the frame, so x + w is the right edge.
  EXPECT_LT(face->x + face->w, 0.75);
  EXPECT_GT(face->y, 0.0);
  EXPECT_LT(face->y + face->h, 0.6);
  EXPECT_GT(face->w, 0.1);
  EXPECT_GE(face->score, 4);

  // The same frame with red and blue swapped, said to be BGRA, gives the same face.
  std::vector<std::uint8_t> bgra = photo->pixels;
  for (std::size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  // Compares the two optionals whole, so a missing face fails as well as a differing one.
  EXPECT_EQ(detector_->detect(bgra, photo->width, photo->height, true), face);
}

TEST_F(FaceDetectorTest, FindsNothingInBlankOrUnusableFrames) {
  const std::vector<std::uint8_t> blank(640 * 360 * 4, 200);
  EXPECT_FALSE(detector_->detect(blank, 640, 360, false));
  // One more row needs 640 * 4 = 2560 bytes that the buffer does not have.
  EXPECT_FALSE(detector_->detect(blank, 640, 361, false));  // too short
  EXPECT_FALSE(detector_->detect(blank, 0, 360, false));
  EXPECT_FALSE(detector_->detect({}, 1, 1, false));
}

}  // namespace
}  // namespace vl_vision
