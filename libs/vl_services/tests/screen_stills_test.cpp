// Stills of a lavfi video, red for its first two seconds and blue after, made by the real ffmpeg.
#include "vl_services/host/screen_stills.h"

#include "vl_core/testing/ffmpeg_args.h"
#include "vl_http/testing/payload.h"
#include "vl_image/decode.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

namespace vl_services::host {
namespace {

namespace fs = std::filesystem;

// Makes a video of 4 seconds at 25 frames a second, 320 by 180. The source is red, and from t = 2
// the box filter fills the whole frame with blue.
fs::path red_then_blue(const fs::path& dir) {
  const fs::path video = dir / "screen.mp4";
  auto run = vl_platform::run_to_completion(
      {"ffmpeg", vl::testing::quiet_ffmpeg_args({"-f", "lavfi", "-i",
                                                 "color=c=red:s=320x180:r=25:d=4,"
                                                 "drawbox=c=blue:t=fill:enable='gte(t,2)'",
                                                 "-pix_fmt", "yuv420p", video.string()})});
  // Without a result the program could not be run and the error says why; with one, a failing exit
  // code is explained by what ffmpeg wrote to stderr.
  EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->stderr_bytes : run.error().message());
  return video;
}

TEST(ScreenStills, SeeksWithThreeDecimals) {
  // The time is given in milliseconds and handed to ffmpeg in seconds, so 2500 becomes "2.500".
  EXPECT_EQ(still_args("v.mp4", 0)[1], "0.000");
  EXPECT_EQ(still_args("v.mp4", 2500)[1], "2.500");
}

TEST(ScreenStills, JpegsInOrderAt768Wide) {
  const fs::path video = red_then_blue(vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "stills"));
  // The times are out of order on purpose: the blue still must come first, as asked, and not be
  // sorted behind the red one.
  auto stills = screen_stills(video, {}, {2500, 0});
  ASSERT_TRUE(stills) << stills.error();
  ASSERT_EQ(stills->size(), 2u);
  const struct {
    int red, blue;
  } want[] = {{0, 255}, {255, 0}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& bytes = (*stills)[i];
    auto image = vl_image::decode_image_as({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                           vl_image::ImageFormat::Jpeg);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 768u);
    // The height follows from the aspect ratio: 180 * 768 / 320 = 432.
    EXPECT_EQ(image->height, 432u);
    // Row 216, column 384, with four bytes a pixel: the centre of the still. Byte 0 is red and
    // byte 2 blue.
    const std::uint8_t* middle = image->pixels.data() + (216 * 768 + 384) * 4;
    // The video's colour conversion and the JPEG both shift pure colours a little, hence the wide
    // tolerance.
    EXPECT_NEAR(middle[0], want[i].red, 40) << i;
    EXPECT_NEAR(middle[2], want[i].blue, 40) << i;
  }
  EXPECT_TRUE(screen_stills(video, {}, {})->empty());
}

TEST(ScreenStills, NoFrameEndsTheCallWithNoStills) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "stills");
  const fs::path video = red_then_blue(dir);
  // The video ends at 4 s. The still at 0 could be made, but one time without a frame fails the
  // whole call. The message rounds 9040 ms to 9.0 s.
  auto past_end = screen_stills(video, {}, {0, 9040});
  ASSERT_FALSE(past_end);
  EXPECT_EQ(past_end.error(), "no frame at 9.0 s");
  // A video that does not exist gives the same kind of message as a time past the end.
  auto missing = screen_stills(dir / "missing.mp4", {}, {1300});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "no frame at 1.3 s");
}

}  // namespace
}  // namespace vl_services::host
