/*
 * Tests the preview picture from its size and time arithmetic up to writes through a real package.
 * Background writes are followed through a pending count per package, which is shared by the whole
 * process. Tests that count therefore use packages of their own, and the one that gives writes up
 * for good runs in a child process.
 */
#include "vl_session/preview_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "package_fixture.h"
#include "vl_image/decode.h"

namespace vl_session::preview {
namespace {

namespace fs = std::filesystem;

TEST(PreviewPicture, SizeAndTime) {
  // The values fit a height of 540, with the width rounded and then lowered to an even number:
  // 9:16 gives 303.75, so 304, and 1.85 gives 999, so 998.
  const std::pair<double, std::uint32_t> widths[] = {{16.0 / 9, 960}, {4.0 / 3, 720}, {9.0 / 16, 304}, {1.85, 998}};
  for (const auto& [aspect, width] : widths) {
    SCOPED_TRACE(aspect);
    EXPECT_EQ(picture_width(aspect * 1000, 1000), width);
  }
  // A negative size gives no width, and a huge one stops at 2^32 - 2, the largest even 32-bit
  // value.
  EXPECT_EQ(picture_width(-5, 1000), 0u);
  EXPECT_EQ(picture_width(1e300, 1), 4294967294u);
  // The values fit a tenth of the length, but at least 1000 ms and at most 100 ms before the end:
  // 60000 gives 6000, 5000 gives 1000 instead of 500, and 800 gives 700.
  const std::pair<double, double> times[] = {{0, 0}, {800, 700}, {5000, 1000}, {60000, 6000}};
  for (const auto& [end, t] : times) {
    SCOPED_TRACE(end);
    EXPECT_EQ(picture_time(end), t);
  }
}

TEST(PreviewPicture, PendingCountsPerPackage) {
  const fs::path package = "/projects/a.vorelle";
  EXPECT_FALSE(preview_pending(package));
  adjust_pending(package, +1);
  // Doubled, trailing and backward slashes have to lead to the same count. It goes 1, 2, 1, 0
  // here, and the package is pending until the last step.
  adjust_pending("/projects//a.vorelle/", +1);
  EXPECT_TRUE(preview_pending("\\projects\\a.vorelle"));
  EXPECT_FALSE(preview_pending("/projects/b.vorelle"));
  adjust_pending(package, -1);
  EXPECT_TRUE(preview_pending(package));
  adjust_pending(package, -1);
  EXPECT_FALSE(preview_pending(package));
  adjust_pending(package, -3);  // never below nothing
  EXPECT_FALSE(preview_pending(package));
}

std::optional<vl::RgbaImage> read_png(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto image = vl_image::decode_image_rgba(bytes);
  if (!image) return std::nullopt;
  return std::move(*image);
}

TEST(PreviewPicture, WritesThePictureThroughTheSession) {
  const fs::path package = testing::make_package("preview_write");
  // This text is no PNG, so a picture that decodes below can only be the new one.
  testing::write_text(package / "QuickLook/Preview.png", "an old picture");
  auto written = write_preview(package);
  ASSERT_TRUE(written) << written.error().text();
  const auto picture = read_png(package / "QuickLook/Preview.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 960u);  // the 320x180 recording's 16:9 canvas
  EXPECT_EQ(picture->height, 540u);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(package / "QuickLook")) ++entries;
  EXPECT_EQ(entries, 1u);  // no temporary file left

  // No package, no picture.
  const fs::path missing = package.parent_path() / "gone.vorelle";
  // The failed write must not create the package folder on its way.
  EXPECT_FALSE(write_preview(missing));
  EXPECT_FALSE(fs::exists(missing));
}

TEST(PreviewPicture, BackgroundWritesStayPendingUntilBothEnd) {
  const fs::path package = testing::make_package("preview_spawn", false);
  spawn_preview(package);
  // The trailing slash makes this another spelling of the same package, so both writes share one
  // count.
  spawn_preview(package.string() + "/");
  // Holds because spawn_preview() counts the write before it returns, not when the work starts.
  EXPECT_TRUE(preview_pending(package));
  // One deadline for both waits in this test. A write that hangs fails the check after its loop
  // and does not block the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (preview_pending(package) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(preview_pending(package));
  EXPECT_TRUE(read_png(package / "QuickLook/Preview.png"));

  // A failing write also ends its count.
  const fs::path broken = package.parent_path() / "broken.vorelle";
  spawn_preview(broken);
  while (preview_pending(broken) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(preview_pending(broken));
}

// A process that ends gives its writes up: the wait ends at once and no picture is written,
// the old one left as it was. Given up for good, so in a process of its own.
TEST(PreviewPicture, WritesGivenUpAtTheEndLeaveThePictureAsItWas) {
  // This style starts the test program anew for the child instead of going on from a fork, so
  // threads from earlier tests cannot disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The order matters: the write is spawned first, so there is one to give up, and the wait must
  // then return true with nothing pending. A direct write_preview() afterwards reports success yet
  // leaves the old text. The results go to stderr, which the parent matches, and _Exit leaves
  // without running static destructors.
  EXPECT_EXIT(
      {
        const fs::path package = testing::make_package("preview_given_up", false);
        testing::write_text(package / "QuickLook/Preview.png", "an old picture");
        spawn_preview(package);
        give_up_pending_writes();
        const bool ended = wait_for_pending_writes(std::chrono::seconds(60));
        auto written = write_preview(package);
        std::ifstream in(package / "QuickLook/Preview.png");
        const std::string kept((std::istreambuf_iterator<char>(in)), {});
        std::fprintf(stderr, "ended %d, pending %d, written %d, kept '%s'", ended, preview_pending(package),
                     bool(written), kept.c_str());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "ended 1, pending 0, written 1, kept 'an old picture'");
}

}  // namespace
}  // namespace vl_session::preview
