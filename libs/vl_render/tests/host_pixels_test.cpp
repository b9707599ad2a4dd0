// Render targets over host memory: the pixels the driver draws are the ones read in place, rows
// padded or not, and the memory goes with the texture.

#include "host_pixels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frame_reader.h"
#include "gpu_fixture.h"

namespace vl_render::detail {
namespace {

// Mappings of the targets' memory files in this process: ours and the driver's.
std::size_t target_mappings() {
  std::ifstream maps("/proc/self/maps");
  std::size_t count = 0;
  for (std::string line; std::getline(maps, line);) count += line.find("vl-render-target") != std::string::npos;
  return count;
}

// Each size filled with one colour, with marks on the first and last pixel of its top row.
TEST(HostPixels, HoldTheFrameAsGlReadsIt) {
  auto& gpu = testing::test_gpu();
  if (!gpu.software()) GTEST_SKIP() << "only the software rasteriser takes host memory";
  ASSERT_TRUE(gpu.make_current());
  for (auto [w, h] : {std::pair{1u, 1u}, {37u, 5u}, {16u, 9u}, {1283u, 3u}}) {
    auto texture = make_host_texture(w, h);
    ASSERT_TRUE(texture) << w << "x" << h;
    EXPECT_GE(texture->frame.row_bytes, std::size_t{w} * 4);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glScissor(0, static_cast<GLint>(h) - 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 1, 0, 1);
    glScissor(static_cast<GLint>(w) - 1, static_cast<GLint>(h) - 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFinish();
    std::vector<std::uint8_t> through_gl, in_place;
    ASSERT_TRUE(read_framebuffer(fbo, w, h, through_gl));
    copy_host_frame(texture->frame, w, h, in_place);
    EXPECT_EQ(in_place, through_gl) << w << "x" << h;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    delete_host_texture(*texture);
  }
}

TEST(HostPixels, TheirMemoryGoesWithTheTexture) {
  auto& gpu = testing::test_gpu();
  if (!gpu.software()) GTEST_SKIP() << "only the software rasteriser takes host memory";
  ASSERT_TRUE(gpu.make_current());
  const std::size_t before = target_mappings();
  for (int i = 0; i < 4; ++i) {
    auto texture = make_host_texture(64, 32);
    ASSERT_TRUE(texture);
    EXPECT_GT(target_mappings(), before);
    delete_host_texture(*texture);
    glFinish();
    EXPECT_EQ(target_mappings(), before) << i;  // the driver's mapping too
  }
}

}  // namespace
}  // namespace vl_render::detail
