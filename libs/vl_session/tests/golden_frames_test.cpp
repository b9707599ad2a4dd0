// Chosen frames of the session fixture's package, drawn as an export draws them (every frame
// from the start, in order) and as a seek draws one, against PNGs kept in tests/fixtures/golden.
// A change to how frames are decoded, built, uploaded or read back must not change a picture by
// more than one level per channel. VL_WRITE_GOLDEN=1 rewrites the PNGs (after a deliberate change
// of the pictures only).

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "vl_image/decode.h"
#include "vl_image/png_encode.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 320, kHeight = 180;

fs::path golden_dir() { return fs::path(VL_SOURCE_DIR) / "libs/vl_session/tests/fixtures/golden"; }

// The synthetic scene with a split screen over part of the last slice, in a folder of the
// test's own (ctest runs the tests side by side).
fs::path golden_package() {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  return testing::make_package("golden-" + test, true, [](vl_project::Project& p) {
    testing::synthetic_scene(p);
    vl_project::Layout split;
    split.id = "l";
    split.type = "split-screen";
    split.source_start_ms = 2600;
    split.source_end_ms = 3200;
    p.scenes.front().layouts.push_back(split);
  });
}

EditSession open_golden() {
  auto s = EditSession::open(golden_package(), testing::gpu());
  if (!s) {
    ADD_FAILURE() << s.error().text();
    std::abort();
  }
  return std::move(*s);
}

void compare(const std::string& name, const std::vector<std::uint8_t>& pixels) {
  const fs::path file = golden_dir() / (name + ".png");
  if (std::getenv("VL_WRITE_GOLDEN")) {
    auto png = vl_image::encode_png(vl::RgbaImage{kWidth, kHeight, pixels}, vl_image::kFastPng);
    ASSERT_TRUE(png);
    fs::create_directories(golden_dir());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto golden = vl_image::decode_image_rgba(bytes);
  ASSERT_TRUE(golden) << file;
  ASSERT_EQ(golden->width, kWidth);
  ASSERT_EQ(golden->height, kHeight);
  ASSERT_EQ(golden->pixels.size(), pixels.size());
  int worst = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const int d = std::abs(int(pixels[i]) - int(golden->pixels[i]));
    if (d > worst) worst = d, at = i;
  }
  EXPECT_LE(worst, 1) << name << ": pixel " << at / 4 % kWidth << "," << at / 4 / kWidth << " channel " << at % 4;
}

TEST(GoldenFrames, AnExportInOrderDrawsTheKeptPictures) {
  EditSession s = open_golden();
  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  // Before, inside and after the zoom and the mask; the crossfade; the title card; the split
  // screen; the last slice after it.
  const std::vector<int> chosen = {3, 15, 28, 33, 42, 66, 80, 90, 100};
  std::size_t next = 0;
  for (int i = 0; i <= chosen.back(); ++i) {
    const double t = i * 1000.0 / 30;
    ASSERT_TRUE(s.render_frame(*compositor, t, kWidth, kHeight)) << t;
    if (i != chosen[next]) continue;
    auto pixels = compositor->read_pixels();
    ASSERT_TRUE(pixels);
    compare("export-" + std::to_string(i), *pixels);
    ++next;
  }
}

TEST(GoldenFrames, ASeekDrawsTheKeptPictures) {
  // Straight into the crossfade (the outgoing picture is drawn first), then back into the zoom.
  EditSession s = open_golden();
  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  for (int t : {1200, 600, 3100}) {
    ASSERT_TRUE(s.render_frame(*compositor, t, kWidth, kHeight)) << t;
    auto pixels = compositor->read_pixels();
    ASSERT_TRUE(pixels);
    compare("seek-" + std::to_string(t), *pixels);
  }
}

}  // namespace
}  // namespace vl_session
