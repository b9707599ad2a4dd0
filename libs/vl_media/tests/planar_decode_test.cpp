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

// Planes handed on with their frames convert, whole or a span of a row at a time, to the very
// bytes the decoder's own conversion gives; frames held together keep planes of their own.
TEST(PlanarDecode, PlanesHandedOnConvertToTheDecodersPictures) {
  const fs::path dir = testing::scratch_dir("planar-kept");
  const fs::path clip = dir / "clip.mp4";
  testing::run_tool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=size=324x180:rate=30:duration=0.2", "-c:v", "libx264", "-threads", "1",
                               "-pix_fmt", "yuv420p", clip.string()});
  const auto frames_of = [&](DecodeOptions o) {
    o.fps = 30;
    return testing::first_frames(clip, o, kFrames);
  };
  // Spans starting and ending on either pixel of a chroma pair, within one step of sixteen,
  // across steps, and the whole row.
  const std::pair<std::uint32_t, std::uint32_t> spans[] = {{0, 1}, {1, 2}, {3, 8}, {5, 37}, {16, 32},
                                                           {17, 323}, {300, 324}, {0, kWidth}};
  for (const bool bgra : {false, true}) {
    for (const std::size_t ahead : {std::size_t{0}, std::size_t{2}}) {
      SCOPED_TRACE(std::string(bgra ? "bgra" : "rgba") + (ahead ? ", read ahead" : ""));
      DecodeOptions eager;
      eager.bgra = bgra;
      DecodeOptions kept = eager;
      kept.keep_planes = true;
      kept.read_ahead = ahead;
      const std::vector<VideoFrame> want = frames_of(eager), got = frames_of(kept);
      ASSERT_EQ(got.size(), std::size_t(kFrames));
      ASSERT_EQ(want.size(), got.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_TRUE(got[i].planes);
        EXPECT_FALSE(want[i].planes);
        const PictureBytes& picture = *want[i].data;
        std::vector<std::uint8_t> whole(picture.size());
        got[i].planes->convert_whole(whole.data());
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), picture.begin()));
        for (const std::uint32_t row : {0u, 1u, 97u, kHeight - 1}) {
          for (const auto& [from, to] : spans) {
            std::vector<std::uint8_t> part(std::size_t{to - from} * 4);
            got[i].planes->convert_row(row, from, to, part.data());
            const auto at = picture.begin() + std::ptrdiff_t((std::size_t{row} * kWidth + from) * 4);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), at)) << "row " << row << " [" << from << ", " << to << ")";
          }
        }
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
