// The motion measure between two grey frames: the noise level, the share of changed pixels, the
// box around them, frames of different lengths, and real pictures made by ffmpeg.

#include "vl_agent/frame_motion.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace motion_test {

using Bytes = std::vector<std::uint8_t>;
using vl_agent::motion::compare_frames;

// `base` with the pixels at the given (column, row) places raised by `by`.
Bytes changed_at(const Bytes& base, std::size_t width, const std::vector<std::pair<std::size_t, std::size_t>>& at,
                 std::uint8_t by) {
  Bytes out = base;
  for (auto [column, row] : at) out[row * width + column] = static_cast<std::uint8_t>(out[row * width + column] + by);
  return out;
}

std::vector<std::pair<std::size_t, std::size_t>> box_of(std::size_t column, std::size_t row, std::size_t w,
                                                        std::size_t h, std::size_t count) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = 0; i < count; ++i) out.emplace_back(column + i % w, row + i / w % h);
  return out;
}

TEST(AgentMotion, LevelsOnByteTables) {
  const Bytes grey(640 * 360, 100);
  Bytes corners = changed_at(grey, 640, box_of(0, 0, 5, 3, 15), 15);
  corners = changed_at(corners, 640, box_of(635, 357, 5, 3, 15), 15);
  const Bytes tenth(100, 50);      // 10 x 10
  const Bytes wide_row(100, 50);   // 20 x 5
  const Bytes thousand(100000, 50);  // 1000 x 100
  const struct {
    const char* what;
    Bytes a, b;
    std::size_t width;
    std::uint8_t level;
  } cases[] = {
      {"identical", grey, grey, 640, 0},
      {"14 everywhere is noise", grey, Bytes(grey.size(), 114), 640, 0},
      {"15 in one pixel is too few", grey, changed_at(grey, 640, {{320, 180}}, 15), 640, 0},
      {"30 pixels in a 10 x 10 box", grey, changed_at(grey, 640, box_of(300, 100, 10, 10, 30), 15), 640, 1},
      {"30 pixels in two opposite corners", grey, corners, 640, 2},
      {"a fall counts as a rise", grey, changed_at(grey, 640, box_of(300, 100, 10, 10, 30), 241), 640, 1},
      // 11 of 100,000 pixels is exactly the least share that moves; 10 is still.
      {"11 in 100000", thousand, changed_at(thousand, 1000, box_of(0, 0, 11, 1, 11), 20), 1000, 1},
      {"10 in 100000", thousand, changed_at(thousand, 1000, box_of(0, 0, 10, 1, 10), 20), 1000, 0},
      // A box of exactly 12 % of the frame is wide.
      {"box 11 of 100", wide_row, changed_at(wide_row, 20, box_of(0, 0, 11, 1, 11), 20), 20, 1},
      {"box 12 of 100", wide_row, changed_at(wide_row, 20, box_of(0, 0, 12, 1, 12), 20), 20, 2},
      // The shorter length is compared, the size is the first frame's whole rows.
      {"second frame one row of ten", tenth, Bytes(10, 90), 10, 1},
      {"first frame one row of ten", Bytes(10, 50), Bytes(100, 90), 10, 2},
      {"a partial last row is no row", Bytes(105, 50), Bytes(10, 90), 10, 1},
      {"empty", {}, {}, 640, 0},
      {"empty first frame", {}, grey, 640, 0},
      {"no width", grey, Bytes(grey.size(), 0), 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(compare_frames(c.a, c.b, c.width), c.level) << c.what;
}

// Grey 640 x 360 frames of ffmpeg's testsrc2 picture, raw, one byte a pixel.
std::vector<Bytes> testsrc2_frames(const std::string& filter, int count) {
  auto r = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg", vl::testing::quiet_ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=2", "-vf", filter,
                                                "-frames:v", std::to_string(count), "-pix_fmt", "gray", "-f",
                                                "rawvideo", "pipe:1"})});
  EXPECT_TRUE(r && r->exit_code == 0) << (r ? r->stderr_bytes : r.error().message());
  std::vector<Bytes> out;
  if (!r) return out;
  const std::string& raw = r->stdout_bytes;
  for (std::size_t at = 0; at + 640 * 360 <= raw.size(); at += 640 * 360)
    out.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at),
                     raw.begin() + static_cast<std::ptrdiff_t>(at + 640 * 360));
  return out;
}

TEST(AgentMotion, LevelsOnFfmpegFrames) {
  // The first picture held, bare; with a 32 px box moving 16 px a frame; and turned negative.
  const std::vector<Bytes> still = testsrc2_frames("loop=loop=-1:size=1", 2);
  const std::vector<Bytes> box = testsrc2_frames(
      "loop=loop=-1:size=1,drawbox=x=340:y=150:w=32:h=32:color=white:t=fill:enable='eq(n,0)',"
      "drawbox=x=356:y=150:w=32:h=32:color=white:t=fill:enable='eq(n,1)'",
      2);
  const std::vector<Bytes> negative = testsrc2_frames("loop=loop=-1:size=1,negate=enable='eq(n,1)'", 2);
  ASSERT_EQ(still.size(), 2u);
  ASSERT_EQ(box.size(), 2u);
  ASSERT_EQ(negative.size(), 2u);
  EXPECT_EQ(compare_frames(still[0], still[1], 640), 0);
  EXPECT_EQ(compare_frames(box[0], box[1], 640), 1);
  EXPECT_EQ(compare_frames(negative[0], negative[1], 640), 2);
  EXPECT_EQ(compare_frames(still[0], box[1], 640), 1);  // the box appearing on the held picture
}

}  // namespace motion_test
