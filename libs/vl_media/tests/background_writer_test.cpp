// The encoder fed from its own thread: frames in order, buffers handed back, failures and
// cancels as the plain writer has them.

#include "vl_media/writer/background_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "fixtures.h"
#include "vl_media/reader/video_decoder.h"

namespace vl_media::writer {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 64, kHeight = 48;

// A grey picture whose level tells the frame's number.
std::vector<std::uint8_t> numbered(int n) {
  // The level must fit a byte: n = 29 gives 223, and n = 34 would wrap past 255. Neighbouring
  // frames are 7 apart, more than the tolerance of 4 used on reading back, so a swapped or
  // repeated frame shows.
  std::vector<std::uint8_t> px(std::size_t{kWidth} * kHeight * 4, static_cast<std::uint8_t>(20 + n * 7));
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

WriterOptions options() {
  WriterOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.fps = 30;
  o.quality = 1;
  o.codec = VideoCodec::H264;
  return o;
}

// Looks only at the directory's own entries, not below it, for the name mark of an unfinished
// output.
bool has_partial(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".vl-partial-") != std::string::npos) return true;
  }
  return false;
}

TEST(BackgroundWriter, FramesReachTheFileInOrderAndBuffersComeBack) {
  const fs::path out = testing::scratch_dir("background") / "order.mp4";
  auto w = BackgroundWriter::spawn(out, options());
  ASSERT_TRUE(w) << w.error().text();
  std::vector<std::uint8_t> buffer;
  std::size_t reused = 0;
  for (int n = 0; n < 30; ++n) {
    const std::vector<std::uint8_t> want = numbered(n);
    buffer.assign(want.begin(), want.end());
    ASSERT_TRUE(w->write_frame(buffer));
    // write_frame may exchange the caller's vector for another, so the capacity after the call
    // tells whether a used one (64 * 48 * 4 = 12288 bytes) was returned.
    reused += buffer.capacity() >= want.size();  // a written frame's buffer came back
  }
  // The bound is below 30 because early calls can come before any frame has been written, with no
  // buffer to return yet.
  EXPECT_GT(reused, 20u);
  // finish consumes the writer, hence the move, and gives the path to decode. Reading the file has
  // to wait for it.
  auto path = std::move(*w).finish();
  ASSERT_TRUE(path) << path.error().text();

  reader::DecodeOptions o;
  o.fps = 30;
  auto d = reader::VideoDecoder::open(*path, o);
  ASSERT_TRUE(d);
  for (int n = 0; n < 30; ++n) {
    auto f = d->next_frame();
    ASSERT_TRUE(f && *f) << n;
    // The centre pixel's first byte, at (24 * 64 + 32) * 4 = 6272. The picture is grey, so one
    // channel is enough.
    const int level = (*(*f)->data)[std::size_t{(kHeight / 2 * kWidth + kWidth / 2) * 4}];
    EXPECT_NEAR(level, 20 + n * 7, 4) << n;
  }
}

// Frames of planes larger than the pipe are lent to it rather than copied: a buffer handed back
// is filled with a later frame at once, as the export does, and no frame shows a later one's colours.
TEST(BackgroundWriter, LentFramesStayTheirOwnUntilTheEncoderHasReadThem) {
  constexpr std::uint32_t w = 1280, h = 720;
  // All three channels stay within a byte up to frame 23, which is {181, 92, 155}. Red moves 7 a
  // frame, just over the tolerance of 6 below, so being one frame off is caught.
  const auto colour_of = [](int n) {
    return std::array<int, 3>{20 + n * 7, 230 - n * 6, 40 + n * 5};
  };
  WriterOptions o = options();
  o.width = w;
  o.height = h;
  const fs::path out = testing::scratch_dir("background-lent") / "lent.mp4";
  // A plain writer is started only to ask whether a frame of this size, 1280 * 720 * 3 / 2 =
  // 1382400 bytes, would be lent. Without that check the test could pass on copied frames and
  // prove nothing about lending.
  auto writer = VideoWriter::spawn(testing::scratch_dir("background-lent") / "probe.mp4", o);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->lends(std::size_t{w} * h * 3 / 2)) << "the pipe is not smaller than a frame";
  std::move(*writer).cancel();

  auto bw = BackgroundWriter::spawn(out, o);
  ASSERT_TRUE(bw) << bw.error().text();
  std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4), buffer;
  constexpr int kFrames = 24;
  for (int n = 0; n < kFrames; ++n) {
    const auto c = colour_of(n);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      rgba[i] = std::uint8_t(c[0]), rgba[i + 1] = std::uint8_t(c[1]), rgba[i + 2] = std::uint8_t(c[2]), rgba[i + 3] = 255;
    // Overwrites whatever buffer the last call handed back. If the encoder were still reading that
    // memory, an earlier frame would take on this frame's colours.
    frame_to_planes(rgba, w, h, buffer);
    ASSERT_TRUE(bw->write_frame(buffer));
  }
  auto path = std::move(*bw).finish();
  ASSERT_TRUE(path) << path.error().text();

  reader::DecodeOptions d;
  d.fps = 30;
  auto decoder = reader::VideoDecoder::open(*path, d);
  ASSERT_TRUE(decoder);
  for (int n = 0; n < kFrames; ++n) {
    auto f = decoder->next_frame();
    ASSERT_TRUE(f && *f) << n;
    const auto c = colour_of(n);
    // The end of a plane is read last, so a buffer refilled too early would most likely show
    // there.
    const std::size_t last_row = std::size_t{h - 1} * w * 4;  // the end of each plane
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((*(*f)->data)[last_row + std::size_t{w - 1} * 4 + k], c[k], 6) << n;
  }
}

TEST(BackgroundWriter, FailuresAndCancelsAreThePlainWritersOwn) {
  const fs::path dir = testing::scratch_dir("background-fail");
  const fs::path out = dir / "talk.mp4";
  // Stands for an earlier export: neither the failed writer nor the cancelled one may change it.
  std::ofstream(out) << "before";
  WriterOptions o = options();
  // spawn still succeeds with a missing audio file. The error comes from ffmpeg once it runs.
  AudioInput missing;
  missing.path = (dir / "no-such-voice.m4a").string();
  o.audio = {missing};
  auto w = BackgroundWriter::spawn(out, o);
  ASSERT_TRUE(w) << w.error().text();
  std::optional<MediaError> failure;
  // The failure arises away from this thread, so it reaches a later write_frame call, and which
  // one is not fixed. The limit of 1000 keeps the test from looping forever if none comes.
  for (int i = 0; i < 1000 && !failure; ++i) {
    std::vector<std::uint8_t> px = numbered(0);
    if (auto r = w->write_frame(px); !r) failure = r.error();
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, MediaError::Kind::FfmpegFailed);
  EXPECT_NE(failure->stderr_text.find("no-such-voice.m4a"), std::string::npos);
  auto done = std::move(*w).finish();
  ASSERT_FALSE(done);
  // finish must repeat the error that write_frame already gave, not report a second one of its
  // own.
  EXPECT_EQ(done.error(), *failure);

  auto c = BackgroundWriter::spawn(out, options());
  ASSERT_TRUE(c);
  for (int n = 0; n < 5; ++n) {
    std::vector<std::uint8_t> px = numbered(n);
    ASSERT_TRUE(c->write_frame(px));
  }
  std::move(*c).cancel();
  { auto dropped = BackgroundWriter::spawn(dir / "dropped.mp4", options()); }
  std::ifstream in(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "before");
  EXPECT_FALSE(fs::exists(dir / "dropped.mp4"));
  // Covers the three endings at once: failed, cancelled, and dropped without finish or cancel.
  EXPECT_FALSE(has_partial(dir));
}

}  // namespace
}  // namespace vl_media::writer
