// Pictures shown where they lie: what is written into the memory is what the texture over it
// shows, only this memory's whole pictures of packed rows get a texture, and memory let go is
// handed out again for the next picture of its size.

#include "vl_render/host_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <memory_resource>
#include <vector>

#include "gpu_fixture.h"

namespace vl_render {
namespace {

using Picture = std::pmr::vector<std::uint8_t>;

std::shared_ptr<HostPictureMemory> memory_or_skip() {
  auto memory = HostPictureMemory::create(testing::test_gpu());
  if (!testing::test_gpu().software()) {
    EXPECT_FALSE(memory);
  }
  return memory;
}

void fill(Picture& p, std::array<std::uint8_t, 4> c) {
  for (std::size_t i = 0; i < p.size(); i += 4) std::copy(c.begin(), c.end(), p.begin() + std::ptrdiff_t(i));
}

Frame showing(const GpuTexture& t) {
  Frame f;
  f.width = t.width();
  f.height = t.height();
  f.background.kind = FrameBackground::Image{t};
  return f;
}

TEST(HostPictures, ATextureOverAPictureShowsWhatIsWrittenThere) {
  auto memory = memory_or_skip();
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  Picture picture(16 * 8 * 4, memory.get());
  fill(picture, {200, 100, 50, 255});
  auto texture = memory->texture_over(picture, 16, 8, "picture");
  ASSERT_TRUE(texture);
  Compositor c = testing::make_compositor();
  EXPECT_EQ(testing::render_and_read(c, showing(*texture)), std::vector<std::uint8_t>(picture.begin(), picture.end()));
  // Written again once the frame that sampled it is drawn: the next frame shows the new picture.
  ASSERT_TRUE(testing::test_gpu().wait_until_drawn(*texture));
  fill(picture, {10, 20, 30, 255});
  picture[4 * 17] = 255;  // one pixel of the second row
  EXPECT_EQ(testing::render_and_read(c, showing(*texture)), std::vector<std::uint8_t>(picture.begin(), picture.end()));
}

TEST(HostPictures, OnlyWholePicturesOfThisMemoryWithPackedRowsGetATexture) {
  auto memory = memory_or_skip();
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  Picture heap(16 * 8 * 4);
  EXPECT_FALSE(memory->texture_over(heap, 16, 8, "heap"));
  Picture ours(16 * 8 * 4, memory.get());
  EXPECT_FALSE(memory->texture_over(ours, 16, 4, "too short a picture"));
  EXPECT_FALSE(memory->texture_over(std::span(ours).subspan(64), 16, 7, "not the whole allocation"));
  Picture padded(10 * 4 * 4, memory.get());  // rows of 40 bytes, which the driver pads
  EXPECT_FALSE(memory->texture_over(padded, 10, 4, "padded rows"));
  EXPECT_TRUE(memory->texture_over(ours, 16, 8, "ours"));
}

TEST(HostPictures, MemoryLetGoServesTheNextPictureOfItsSize) {
  auto memory = memory_or_skip();
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  const std::uint8_t* first = nullptr;
  {
    Picture p(64 * 4, memory.get());
    first = p.data();
  }
  EXPECT_TRUE(memory->holds(first));
  Picture again(64 * 4, memory.get());
  EXPECT_EQ(again.data(), first);
  Picture other_size(32 * 4, memory.get());
  EXPECT_NE(other_size.data(), first);
  // Beyond what is kept, memory let go is given back.
  std::vector<const std::uint8_t*> released;
  {
    std::vector<Picture> many;
    for (std::size_t i = 0; i <= HostPictureMemory::kKeptFree; ++i) many.emplace_back(16 * 4, memory.get());
    for (const Picture& p : many) released.push_back(p.data());
  }
  const auto kept = std::count_if(released.begin(), released.end(), [&](const std::uint8_t* p) { return memory->holds(p); });
  EXPECT_EQ(std::size_t(kept), HostPictureMemory::kKeptFree);
}

// Memory let go last is mapped and in the cache still: it is handed out first, and memory let go
// longest ago is what goes beyond the kept count. Memory still held is never handed out.
TEST(HostPictures, MemoryLetGoLastIsHandedOutFirstAndLongestUnusedGoesFirst) {
  auto memory = memory_or_skip();
  if (!memory) GTEST_SKIP() << "only the software rasteriser takes host memory";
  constexpr std::size_t kBytes = 16 * 4;
  std::vector<std::unique_ptr<Picture>> held;
  for (std::size_t i = 0; i <= HostPictureMemory::kKeptFree + 1; ++i) {
    held.push_back(std::make_unique<Picture>(kBytes, memory.get()));
  }
  // Let go in address order, so that the memory let go last is the one placed highest.
  std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a->data() < b->data(); });
  const std::uint8_t* still_held = held.front()->data();
  std::vector<const std::uint8_t*> let_go;
  for (std::size_t i = 1; i < held.size(); ++i) {
    let_go.push_back(held[i]->data());
    held[i].reset();
  }
  // One more let go than is kept: the one let go first is given back, the rest are kept.
  EXPECT_FALSE(memory->holds(let_go.front()));
  for (std::size_t i = 1; i < let_go.size(); ++i) EXPECT_TRUE(memory->holds(let_go[i])) << i;

  std::vector<Picture> again;
  for (std::size_t i = 1; i < let_go.size(); ++i) {
    again.emplace_back(kBytes, memory.get());
    EXPECT_EQ(again.back().data(), let_go[let_go.size() - i]) << "the " << i << "th handed out again";
    EXPECT_NE(again.back().data(), still_held);
  }
  Picture fresh(kBytes, memory.get());
  EXPECT_NE(fresh.data(), still_held);
  for (const Picture& p : again) EXPECT_NE(fresh.data(), p.data());
}

}  // namespace
}  // namespace vl_render
