// The read-back ring: frames queued while later ones are drawn come out whole, in order, as the
// plain read gives them, also across a change of size.

#include <gtest/gtest.h>

#include "gpu_fixture.h"

namespace vl_render {
namespace {

using testing::make_compositor;

// A frame of one colour with a solid in its top-left corner, so rows and sizes show.
Frame coloured(std::uint32_t w, std::uint32_t h, float red) {
  Frame f;
  f.width = w;
  f.height = h;
  f.background = FrameBackground{FrameBackground::Solid{{red, 0.25f, 0.5f, 1}}};
  f.layers.push_back(Layer{Layer::Solid{{0, 0, 4, 2}, {1, 1, 1, 1}, 0, std::nullopt}});
  return f;
}

TEST(ReadBack, QueuedFramesComeOutInOrderAsThePlainReadGivesThem) {
  Compositor c = make_compositor();
  std::vector<std::vector<std::uint8_t>> expected;
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(c.take_read_back(out));  // nothing queued
  // Three queued behind one another, the last at another size; then a fourth once one is taken.
  const std::uint32_t sizes[][2] = {{16, 8}, {16, 8}, {10, 6}, {16, 8}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(c.render(coloured(sizes[i][0], sizes[i][1], 0.2f * float(i))));
    expected.push_back(*c.read_pixels());
    ASSERT_TRUE(c.queue_read_back());
  }
  EXPECT_EQ(c.read_backs_queued(), 3u);
  EXPECT_FALSE(c.queue_read_back());  // the ring is full
  ASSERT_TRUE(c.take_read_back(out));
  EXPECT_EQ(out, expected[0]);
  ASSERT_TRUE(c.render(coloured(sizes[3][0], sizes[3][1], 0.9f)));
  expected.push_back(*c.read_pixels());
  ASSERT_TRUE(c.queue_read_back());
  for (std::size_t i = 1; i < expected.size(); ++i) {
    ASSERT_TRUE(c.take_read_back(out));
    EXPECT_EQ(out, expected[i]) << i;
  }
  EXPECT_EQ(c.read_backs_queued(), 0u);
  // The top-left solid is the first row of the bytes, as read_pixels puts it.
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[std::size_t{16} * 7 * 4], expected.back()[std::size_t{16} * 7 * 4]);
  EXPECT_NE(out[std::size_t{16} * 7 * 4], 255);
}

}  // namespace
}  // namespace vl_render
