#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <optional>
#include <random>
#include <string>
#include <thread>

#include "gl.h"
#include "gpu_fixture.h"
#include "vl_render/lut.h"

namespace vl_render {
namespace {

using testing::make_compositor;
using testing::test_gpu;

// Premultiplied-valid bytes (colour never above alpha), so drawing them over transparent
// black is an exact copy.
std::vector<std::uint8_t> premultiplied_noise(std::uint32_t w, std::uint32_t h) {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const auto a = static_cast<std::uint8_t>(rng() % 256);
    for (int c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>(a ? rng() % (a + 1u) : 0);
    px[i + 3] = a;
  }
  return px;
}

TEST(GpuContext, UploadRenderAndReadBackRoundTripExactly) {
  // An odd width exercises rows that are not a multiple of 256 bytes.
  for (auto [w, h] : {std::pair{64u, 64u}, std::pair{37u, 5u}}) {
    SCOPED_TRACE(w);
    const std::vector<std::uint8_t> px = premultiplied_noise(w, h);
    Frame frame;
    frame.width = w;
    frame.height = h;
    frame.layers.push_back({Layer::Overlay{testing::texture_of(w, h, px), {0, 0, 1, 1},
                                           {0, 0, double(w), double(h)}, 0, 1, 0, std::nullopt, std::nullopt}});
    Compositor compositor = make_compositor();
    EXPECT_EQ(testing::render_and_read(compositor, frame), px);
    // A second read without a render returns the same picture.
    auto again = compositor.read_pixels();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, px);
  }
}

TEST(GpuContext, UploadChecksSizeAndLength) {
  const Gpu& gpu = test_gpu();
  const std::uint8_t texel[4] = {1, 2, 3, 4};
  // 0 x 0 becomes 1 x 1, whose one texel the caller supplies.
  auto tiny = gpu.upload_rgba(0, 0, texel, "tiny");
  ASSERT_TRUE(tiny) << tiny.error().to_string();
  EXPECT_EQ(tiny->width(), 1u);
  EXPECT_EQ(tiny->height(), 1u);
  EXPECT_EQ(tiny->label(), "tiny");

  struct Case {
    std::uint32_t w, h;
    std::size_t bytes;
  };
  const std::uint32_t too_wide = gpu.max_texture_size() + 1;
  for (const Case& c : {Case{0, 0, 0}, Case{2, 2, 15}, Case{2, 2, 17}, Case{too_wide, 1, too_wide * 4ull}}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<std::size_t>{c.w, c.h, c.bytes}));
    std::vector<std::uint8_t> px(c.bytes);
    auto made = gpu.upload_rgba(c.w, c.h, px, "bad");
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().to_string().find("bad"), std::string::npos);
  }
  EXPECT_FALSE(gpu.blank_texture(too_wide, 1, "blank"));

  auto blank = gpu.blank_texture(0, 0, "blank");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->width(), 1u);
  EXPECT_FALSE(gpu.write_rgba(*blank, std::vector<std::uint8_t>(8)));
  EXPECT_TRUE(gpu.write_rgba(*blank, std::vector<std::uint8_t>(4)));
}

TEST(GpuContext, LookupTableUploadChecksEntries) {
  Lut short_table = Lut::identity(3);
  short_table.entries.resize(short_table.entries.size() - 3);
  EXPECT_FALSE(test_gpu().upload_lut(short_table, "short"));
  Lut table = Lut::identity(33);
  table.title = "t";
  table.domain_max = {2, 2, 2};
  auto lut = test_gpu().upload_lut(table, "lut");
  ASSERT_TRUE(lut) << lut.error().to_string();
  EXPECT_EQ(lut->size(), 33u);
  EXPECT_EQ(lut->title(), "t");
  EXPECT_EQ(lut->domain_max()[0], 2.0f);
}

TEST(GpuContext, AdoptsTheCurrentContextWithoutOwningIt) {
  ASSERT_TRUE(test_gpu().make_current());
  {
    auto adopted = Gpu::adopt_current();
    ASSERT_TRUE(adopted) << adopted.error().to_string();
    EXPECT_EQ(adopted->max_texture_size(), test_gpu().max_texture_size());
    // A texture made through the adopted handle draws in a compositor of the original.
    const std::uint8_t red[4] = {255, 0, 0, 255};
    auto texture = adopted->upload_rgba(1, 1, red, "red");
    ASSERT_TRUE(texture);
    Frame frame;
    frame.width = frame.height = 2;
    frame.background.kind = FrameBackground::Image{*texture};
    Compositor compositor = make_compositor();
    EXPECT_EQ(testing::render_and_read(compositor, frame)[0], 255);
  }
  // Dropping the adopted handle leaves the context alive.
  Compositor compositor = make_compositor();
  EXPECT_TRUE(compositor.render(Frame{}));

  std::thread other([] {
    auto none = Gpu::adopt_current();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().to_string(), "no EGL context is current on this thread");
  });
  other.join();
}

TEST(GpuContext, AnotherContextCurrentBeforeStaysCurrent) {
  ASSERT_TRUE(test_gpu().make_current());
  const EGLContext interface_context = eglGetCurrentContext();
  {
    auto worker = Gpu::create();
    ASSERT_TRUE(worker) << worker.error().to_string();
    EXPECT_EQ(eglGetCurrentContext(), interface_context);
    const std::uint8_t texel[4] = {1, 2, 3, 4};
    auto texture = worker->upload_rgba(1, 1, texel, "worker");
    ASSERT_TRUE(texture);
    EXPECT_EQ(eglGetCurrentContext(), interface_context);
    auto compositor = Compositor::create(*worker);
    ASSERT_TRUE(compositor);
    EXPECT_TRUE(compositor->render(Frame{}));
    EXPECT_EQ(eglGetCurrentContext(), interface_context);
  }  // the worker's texture, compositor and context are released here
  EXPECT_EQ(eglGetCurrentContext(), interface_context);
}

// The interface draws in the context the renderer adopts: an error its own calls left pending
// is not the renderer's, and no upload fails for it.
TEST(GpuContext, AnErrorLeftPendingByAnotherUserOfTheContextIsNotReported) {
  ASSERT_TRUE(test_gpu().make_current());
  auto adopted = Gpu::adopt_current();
  ASSERT_TRUE(adopted) << adopted.error().to_string();
  const std::vector<std::uint8_t> texels(16, 7);
  // The error text of a failed call, none after a good one.
  auto failure = [](const auto& made) { return made ? std::nullopt : std::optional(made.error().to_string()); };
  const struct {
    const char* call;
    std::function<std::optional<std::string>()> run;
  } calls[] = {
      {"upload_rgba", [&] { return failure(adopted->upload_rgba(2, 2, texels, "upload")); }},
      {"blank_texture", [&] { return failure(adopted->blank_texture(2, 2, "blank")); }},
      {"upload_lut", [&] { return failure(adopted->upload_lut(Lut::identity(2), "lut")); }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.call);
    // A texture name no one made, bound as a toolkit drawing a deleted picture would: the core
    // profile leaves GL_INVALID_OPERATION pending.
    glBindTexture(GL_TEXTURE_2D, 0x7ffffff0u);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(c.run(), std::nullopt);
  }
}

TEST(GpuContext, ReadBeforeAnyRenderFails) {
  Compositor compositor = make_compositor();
  auto pixels = compositor.read_pixels();
  ASSERT_FALSE(pixels);
  EXPECT_EQ(pixels.error().to_string(), "nothing rendered");
}

TEST(GpuContext, CompositorMovesToAnotherThread) {
  Compositor compositor = make_compositor();
  Frame frame;
  frame.width = 4;
  frame.height = 4;
  frame.background.kind = FrameBackground::Solid{{0, 1, 0, 1}};
  std::vector<std::uint8_t> pixels;
  test_gpu().release_current();
  std::thread worker([&] {
    // Another thread: every call makes the context current there first.
    pixels = testing::render_and_read(compositor, frame);
    test_gpu().release_current();
  });
  worker.join();
  ASSERT_EQ(pixels.size(), 64u);
  EXPECT_EQ(pixels[1], 255);
  // Back on this thread, the context follows again.
  auto again = compositor.read_pixels();
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, pixels);
}

}  // namespace
}  // namespace vl_render
