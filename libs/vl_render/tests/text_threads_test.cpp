#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vl_render/text/layouts.h"

namespace vl_render::text {
namespace {

// Threads that draw at once, each finding faces, fallbacks and outlines for the first time,
// get the same pixels as a thread that draws alone afterwards.
TEST(TextThreads, ConcurrentRendersMatchASingleRender) {
  const auto render = [] {
    CaptionText c;
    for (const char* w : {"नमस्ते", "दुनिया", "שלום", "世界", "Grüße"}) c.words.push_back({w, 1, 0, true, false});
    c.size = 30;
    c.max_width = 2000;
    c.shadow = true;
    c.box_opacity = 0.5f;
    return render_caption(c)->rgba;
  };
  std::vector<std::vector<std::uint8_t>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&result, &render] { result = render(); });
  for (std::thread& t : threads) t.join();
  const auto alone = render();
  for (const auto& result : results) EXPECT_EQ(result, alone);
}

}  // namespace
}  // namespace vl_render::text
