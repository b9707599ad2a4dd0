// A 4:2:0 video comes through the pipe as its planes and is converted on the reading side: the
// pictures must be, byte for byte, the ones ffmpeg's own RGBA conversion gives, in each colour
// space and range a recording or an imported clip may be tagged with.

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "vl_media/reader/video_decoder.h"

namespace vl_media::reader {
namespace {

namespace fs = std::filesystem;

// 324 wide: the row's last four pixels come after the eight-pixel steps.
constexpr std::uint32_t kWidth = 324, kHeight = 180;
constexpr int kFrames = 3;

struct Tagging {
  const char* name;
  std::vector<std::string> args;  // the encoder's colour tags
};

TEST(PlanarDecode, PicturesAreFfmpegsOwnConversionInEveryColourSpace) {
  const fs::path dir = testing::scratch_dir("planar-decode");
  const Tagging kTaggings[] = {
      {"untagged", {}},
      {"bt709", {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv"}},
      {"full range", {"-color_range", "pc"}},
  };
  for (const Tagging& t : kTaggings) {
    SCOPED_TRACE(t.name);
    const fs::path clip = dir / (std::string(t.name) + ".mp4");
    std::vector<std::string> make = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=size=324x180:rate=30:duration=0.2", "-c:v", "libx264", "-threads", "1",
                                     "-pix_fmt", "yuv420p"};
    make.insert(make.end(), t.args.begin(), t.args.end());
    make.push_back(clip.string());
    testing::run_tool("ffmpeg", make);
    const std::string theirs = testing::run_tool(
        "ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", clip.string(), "-an", "-vf",
                   "fps=30,scale=324:180:flags=bicubic", "-frames:v", std::to_string(kFrames), "-f", "rawvideo",
                   "-pix_fmt", "rgba", "-"});
    ASSERT_EQ(theirs.size(), std::size_t{kWidth} * kHeight * 4 * kFrames);

    for (const bool bgra : {false, true}) {
      SCOPED_TRACE(bgra ? "bgra" : "rgba");
      DecodeOptions o;
      o.fps = 30;
      o.bgra = bgra;
      auto decoder = VideoDecoder::open(clip, o);
      ASSERT_TRUE(decoder) << decoder.error().text();
      for (int i = 0; i < kFrames; ++i) {
        auto frame = decoder->next_frame();
        ASSERT_TRUE(frame && *frame) << i;
        const PictureBytes& ours = *(*frame)->data;
        ASSERT_EQ(ours.size(), std::size_t{kWidth} * kHeight * 4);
        int worst = 0;  // levels in any channel
        for (std::size_t p = 0; p < ours.size(); p += 4) {
          const std::size_t at = std::size_t(i) * ours.size() + p;
          for (int c = 0; c < 4; ++c) {
            const int want = std::uint8_t(theirs[at + std::size_t(bgra && c != 1 && c != 3 ? 2 - c : c)]);
            worst = std::max(worst, std::abs(int(ours[p + std::size_t(c)]) - want));
          }
        }
        EXPECT_EQ(worst, 0) << "frame " << i;
      }
    }
  }
}

TEST(DecodeArguments, PlanesAreAskedOfFfmpegAsYuv420p) {
  const auto args = decode_arguments("clip.mp4", DecodeOptions{}, 30, {2, 2}, std::nullopt, true);
  const auto format = std::find(args.begin(), args.end(), std::string("-pix_fmt"));
  ASSERT_NE(format, args.end());
  EXPECT_EQ(*(format + 1), "yuv420p");
}

}  // namespace
}  // namespace vl_media::reader
