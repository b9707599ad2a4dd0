// The read-back ring: frames queued while later ones are drawn come out whole, in order, as the
// plain read gives them, also across a change of size; targets drawn into again keep nothing of
// what they showed before.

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

// A frame with a gradient background (drawn unblended, with no clear) and an opaque rounded
// picture over most of it (its inside drawn by the cheap program), a see-through solid on top.
Frame covered(std::uint32_t w, std::uint32_t h, const GpuTexture& picture, float shade) {
  Frame f;
  f.width = w;
  f.height = h;
  LinearGradient g;
  g.stops = {{0.1f, 0.2f, 0.3f, 1, 0}, {0.9f, 0.5f, shade, 1, 1}};
  g.end = {1, 1};
  f.background = FrameBackground{FrameBackground::Gradient{g}};
  Layer::Screen screen;
  screen.texture = picture;
  screen.uv = {0, 0, 1, 1};
  screen.dst = {3, 2, double(w) - 6, double(h) - 4};
  screen.radius = 3;
  f.layers.push_back(Layer{screen});
  f.layers.push_back(Layer{Layer::Solid{{1, 1, 6, 5}, {0.5f, 0.5f, 0.5f, 0.5f}, 0, std::nullopt}});
  return f;
}

TEST(ReadBack, TargetsDrawnAgainShowNothingOfTheirEarlierFrames) {
  std::vector<std::uint8_t> px;
  for (int i = 0; i < 24 * 12; ++i) px.insert(px.end(), {std::uint8_t(i * 7), std::uint8_t(255 - i), 90, 255});
  const GpuTexture picture = testing::texture_of(24, 12, px);
  // Each frame on a compositor of its own: every target is fresh.
  std::vector<std::vector<std::uint8_t>> fresh;
  for (int i = 0; i < 6; ++i) {
    Compositor alone = make_compositor();
    fresh.push_back(testing::render_and_read(alone, covered(32, 16, picture, 0.1f * float(i))));
  }
  // The same frames on one compositor after a frame of another picture, read back behind one
  // another and held for a transition now and then, so targets are reused in every order.
  Compositor c = make_compositor();
  ASSERT_TRUE(c.render(coloured(32, 16, 1.0f)));
  ASSERT_TRUE(c.queue_read_back());
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(c.take_read_back(out));
  std::size_t taken = 0;
  for (int i = 0; i < 6; ++i) {
    Frame f = covered(32, 16, picture, 0.1f * float(i));
    if (i % 3 == 1) f.hold_id = std::uint64_t(i);
    ASSERT_TRUE(c.render(f));
    EXPECT_EQ(*c.read_pixels(), fresh[std::size_t(i)]) << i;
    ASSERT_TRUE(c.queue_read_back());
    if (c.read_backs_queued() < 2) continue;
    ASSERT_TRUE(c.take_read_back(out));
    EXPECT_EQ(out, fresh[taken]) << taken;
    ++taken;
  }
  while (c.read_backs_queued() > 0) {
    ASSERT_TRUE(c.take_read_back(out));
    EXPECT_EQ(out, fresh[taken]) << taken;
    ++taken;
  }
  // The last held frame stays as it was drawn: a cross-fade at its start shows it whole.
  EXPECT_EQ(c.held_id(), 4u);
  Frame fade = coloured(32, 16, 0.3f);
  fade.transition = FrameTransition{4, 0, 0};
  EXPECT_EQ(testing::render_and_read(c, fade), fresh[4]);
}

// Frames copied out early free their targets: the next frames may be drawn into them, and the
// copied frames still come out as they were drawn, in order.
TEST(ReadBack, FramesReadEarlyComeOutAsDrawnWhileTheirTargetsAreDrawnAgain) {
  Compositor c = make_compositor();
  std::vector<std::vector<std::uint8_t>> expected;
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(c.read_queued());  // nothing queued: nothing to do
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(c.render(coloured(16, 8, 0.2f * float(i))));
    expected.push_back(*c.read_pixels());
    ASSERT_TRUE(c.queue_read_back());
  }
  ASSERT_TRUE(c.read_queued());
  EXPECT_EQ(c.read_backs_queued(), 2u);
  // Two more frames, each needing a target while both earlier ones are still queued.
  for (int i = 2; i < 4; ++i) {
    ASSERT_TRUE(c.render(coloured(16, 8, 0.2f * float(i))));
    expected.push_back(*c.read_pixels());
    if (i == 2) {
      ASSERT_TRUE(c.queue_read_back());
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(c.take_read_back(out));
    EXPECT_EQ(out, expected[i]) << i;
  }
  EXPECT_EQ(c.read_backs_queued(), 0u);
  EXPECT_EQ(*c.read_pixels(), expected[3]);
}

// A picture written again (through the transfer context) while a frame that samples it may still
// be drawing: that frame keeps the old picture whole, the next one shows the new. The frame is
// large and slow to draw (many see-through layers of the picture), so a write that waited for
// neither the frame nor the driver would land in its middle.
TEST(ReadBack, APictureWrittenWhileAFrameStillDrawsItReachesOnlyTheFramesAfter) {
  constexpr std::uint32_t w = 1280, h = 720;
  const std::vector<std::uint8_t> red = testing::solid_pixels(w, h, {200, 0, 0, 255}),
                                  blue = testing::solid_pixels(w, h, {0, 0, 200, 255});
  const GpuTexture picture = testing::texture_of(w, h, red);
  Frame f;
  f.width = w;
  f.height = h;
  f.background = FrameBackground{FrameBackground::Solid{{0, 0, 0, 1}}};
  for (int i = 0; i < 24; ++i) {
    f.layers.push_back(Layer{Layer::Cursor{picture, {0, 0, double(w), double(h)}, {0, 0}, 0, 0.5f}});
  }
  Compositor c = make_compositor();
  EXPECT_TRUE(c.transfers_apart());  // the software rasteriser here allows the second context
  std::vector<std::uint8_t> before, after;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(testing::test_gpu().write_rgba(picture, red));
    ASSERT_TRUE(c.render(f));
    ASSERT_TRUE(c.queue_read_back());
    ASSERT_TRUE(testing::test_gpu().write_rgba(picture, blue));
    ASSERT_TRUE(c.render(f));
    ASSERT_TRUE(c.queue_read_back());
    ASSERT_TRUE(c.take_read_back(before));
    ASSERT_TRUE(c.take_read_back(after));
    std::size_t mixed = 0;
    for (std::size_t p = 0; p < before.size(); p += 4) {
      mixed += before[p] == before[0] && before[p + 2] == before[2] ? 0 : 1;
      mixed += after[p] == after[0] && after[p + 2] == after[2] ? 0 : 1;
    }
    EXPECT_EQ(mixed, 0u) << round;
    EXPECT_GT(before[0], 150);
    EXPECT_EQ(before[2], 0);
    EXPECT_EQ(after[0], 0);
    EXPECT_GT(after[2], 150);
  }
}

// A compositor dropped with frames still queued, some perhaps being copied out, lets go of
// them without waiting on them for ever; the GPU goes on serving a new one, whose frames come
// out as drawn.
TEST(ReadBack, ACompositorDroppedWithFramesQueuedLeavesTheGpuServingTheNextOne) {
  for (std::size_t queued = 1; queued <= Compositor::kReadBackSlots; ++queued) {
    Compositor dropped = make_compositor();
    for (std::size_t i = 0; i < queued; ++i) {
      ASSERT_TRUE(dropped.render(coloured(640, 360, 0.1f * float(i))));
      ASSERT_TRUE(dropped.queue_read_back());
    }
    { Compositor gone = std::move(dropped); }
    Compositor next = make_compositor();
    const Frame f = coloured(64, 32, 0.7f);
    ASSERT_TRUE(next.render(f));
    const std::vector<std::uint8_t> expected = *next.read_pixels();
    ASSERT_TRUE(next.queue_read_back());
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(next.take_read_back(out));
    EXPECT_EQ(out, expected) << queued;
  }
}

// A conversion set for the read-backs gets each frame as the plain read gives it and hands over
// what it made, in order, across sizes; frames queued before it was set keep it from being set,
// and unset, the bytes come out as they are again.
TEST(ReadBack, AConversionGetsEachFrameAsThePlainReadGivesItAndHandsOverWhatItMade) {
  Compositor c = make_compositor();
  // The frame's bytes backwards, then its size: shows the bytes, their order and the size given.
  const ReadBackConversion backwards = [](std::span<const std::uint8_t> rgba, std::uint32_t w, std::uint32_t h,
                                          std::vector<std::uint8_t>& out) {
    out.assign(rgba.rbegin(), rgba.rend());
    out.insert(out.end(), {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(h), std::uint8_t(h >> 8)});
  };
  const auto converted = [&](std::vector<std::uint8_t> plain, std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> out;
    backwards(plain, w, h, out);
    return out;
  };
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(c.render(coloured(16, 8, 0.1f)));
  ASSERT_TRUE(c.queue_read_back());
  EXPECT_FALSE(c.convert_read_backs(backwards));  // a frame is queued without it
  ASSERT_TRUE(c.take_read_back(out));
  ASSERT_TRUE(c.convert_read_backs(backwards));
  // Small frames and a 1080p one, queued behind one another as an export queues them.
  const std::uint32_t sizes[][2] = {{16, 8}, {10, 6}, {1920, 1080}, {16, 8}, {1920, 1080}};
  std::vector<std::vector<std::uint8_t>> expected;
  std::size_t taken = 0;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const auto [w, h] = sizes[i];
    ASSERT_TRUE(c.render(coloured(w, h, 0.15f * float(i))));
    expected.push_back(converted(*c.read_pixels(), w, h));
    ASSERT_TRUE(c.queue_read_back());
    if (c.read_backs_queued() < Compositor::kReadBackSlots) continue;
    ASSERT_TRUE(c.take_read_back(out));
    EXPECT_EQ(out, expected[taken]) << taken;
    ++taken;
  }
  while (c.read_backs_queued() > 0) {
    ASSERT_TRUE(c.take_read_back(out));
    EXPECT_EQ(out, expected[taken]) << taken;
    ++taken;
  }
  ASSERT_TRUE(c.convert_read_backs(nullptr));
  ASSERT_TRUE(c.render(coloured(16, 8, 0.7f)));
  const std::vector<std::uint8_t> plain = *c.read_pixels();
  ASSERT_TRUE(c.queue_read_back());
  ASSERT_TRUE(c.take_read_back(out));
  EXPECT_EQ(out, plain);
}

}  // namespace
}  // namespace vl_render
