// Decoders started one after another on the same buffers (a source seeking) write into the
// memory the one before used, never into a picture someone still holds, and make the very
// pictures a decoder of its own makes.

#include "vl_media/reader/decode_buffers.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "vl_media/reader/video_decoder.h"

namespace vl_media::reader {
namespace {

constexpr int kFramesEach = 6;

std::vector<std::uint8_t> decoded_picture(const VideoFrame& f) {
  if (!f.planes) return {f.data->begin(), f.data->end()};
  std::vector<std::uint8_t> whole(std::size_t{f.width} * f.height * 4);
  f.planes->convert_whole(whole.data());
  return whole;
}

std::vector<std::vector<std::uint8_t>> decoded_pictures(const std::vector<VideoFrame>& frames) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const VideoFrame& f : frames) out.push_back(decoded_picture(f));
  return out;
}

struct Mode {
  const char* name;
  std::filesystem::path testing::Fixtures::*file;  // clip_mp4 comes as planes, odd_mkv as RGBA
  std::size_t read_ahead;
  bool keep_planes;
  std::optional<std::uint32_t> max_width;
};

TEST(DecodeBuffers, ARestartedDecoderReusesThemAndMakesTheSamePictures) {
  using testing::Fixtures;
  const Mode kModes[] = {{"on the caller's thread", &Fixtures::clip_mp4, 0, false, {}},
                         {"read ahead", &Fixtures::clip_mp4, 3, false, {}},
                         {"planes kept, read ahead", &Fixtures::clip_mp4, 3, true, {}},
                         {"scaled down", &Fixtures::clip_mp4, 2, false, 160},
                         {"RGBA from ffmpeg, read ahead", &Fixtures::odd_mkv, 3, false, {}}};
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    const std::filesystem::path& file = testing::fixtures().*m.file;
    const auto frames = [&](const DecodeOptions& o) { return testing::first_frames(file, o, kFramesEach); };
    DecodeOptions o;
    o.fps = 30;
    o.start_ms = 100;
    o.read_ahead = m.read_ahead;
    o.keep_planes = m.keep_planes;
    o.max_width = m.max_width;
    const auto want = decoded_pictures(frames(o));
    ASSERT_EQ(want.size(), std::size_t(kFramesEach));

    o.buffers = std::make_shared<DecodeBuffers>();
    std::vector<VideoFrame> first = frames(o);
    EXPECT_GT(o.buffers->pictures(), 0u);
    std::set<const void*> first_memory;  // pictures, and planes handed on
    for (const VideoFrame& f : first) {
      first_memory.insert(f.data->data());
      if (f.planes) first_memory.insert(f.planes.get());
    }

    // The next decoder runs while the first one's last frames are still held, as a source holds
    // the frames still being drawn: those stay as they were.
    std::vector<VideoFrame> held(first.end() - 2, first.end());
    first.clear();
    std::vector<VideoFrame> second = frames(o);
    EXPECT_EQ(decoded_pictures(second), want);
    EXPECT_EQ(decoded_pictures(held), std::vector(want.end() - 2, want.end()));
    EXPECT_TRUE(std::any_of(second.begin(), second.end(),
                            [&](const VideoFrame& f) { return first_memory.contains(f.data->data()); }));
    EXPECT_EQ(std::any_of(second.begin(), second.end(),
                          [&](const VideoFrame& f) { return first_memory.contains(f.planes.get()); }),
              m.keep_planes);
  }
}

// A decoder of another size gets pictures of its own size, and the free ones of the old size go.
TEST(DecodeBuffers, PicturesOfAnotherSizeAreLetGo) {
  DecodeBuffers buffers;
  auto small = buffers.picture(16, nullptr);
  const std::uint8_t* small_at = small->data();
  small.reset();
  EXPECT_EQ(buffers.picture(16, nullptr)->data(), small_at);  // free again once let go
  auto held = buffers.picture(16, nullptr);
  auto big = buffers.picture(64, nullptr);
  EXPECT_EQ(big->size(), 64u);
  EXPECT_NE(big->data(), held->data());
  EXPECT_EQ(buffers.pictures(), 2u);  // the held small one stays, the free one went
  held.reset();
  big.reset();
  EXPECT_EQ(buffers.picture(64, nullptr)->size(), 64u);
  EXPECT_EQ(buffers.pictures(), 1u);
}

}  // namespace
}  // namespace vl_media::reader
