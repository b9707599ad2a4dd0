// The encoder fed from its own thread: frames in order, buffers handed back, failures and
// cancels as the plain writer has them.

#include "vl_media/writer/background_writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures.h"
#include "vl_media/reader/video_decoder.h"

namespace vl_media::writer {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 64, kHeight = 48;

// A grey picture whose level tells the frame's number.
std::vector<std::uint8_t> numbered(int n) {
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
    reused += buffer.capacity() >= want.size();  // a written frame's buffer came back
  }
  EXPECT_GT(reused, 20u);
  auto path = std::move(*w).finish();
  ASSERT_TRUE(path) << path.error().text();

  reader::DecodeOptions o;
  o.fps = 30;
  auto d = reader::VideoDecoder::open(*path, o);
  ASSERT_TRUE(d);
  for (int n = 0; n < 30; ++n) {
    auto f = d->next_frame();
    ASSERT_TRUE(f && *f) << n;
    const int level = (*(*f)->data)[std::size_t{(kHeight / 2 * kWidth + kWidth / 2) * 4}];
    EXPECT_NEAR(level, 20 + n * 7, 4) << n;
  }
}

TEST(BackgroundWriter, FailuresAndCancelsAreThePlainWritersOwn) {
  const fs::path dir = testing::scratch_dir("background-fail");
  const fs::path out = dir / "talk.mp4";
  std::ofstream(out) << "before";
  WriterOptions o = options();
  AudioInput missing;
  missing.path = (dir / "no-such-voice.m4a").string();
  o.audio = {missing};
  auto w = BackgroundWriter::spawn(out, o);
  ASSERT_TRUE(w) << w.error().text();
  std::optional<MediaError> failure;
  for (int i = 0; i < 1000 && !failure; ++i) {
    std::vector<std::uint8_t> px = numbered(0);
    if (auto r = w->write_frame(px); !r) failure = r.error();
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, MediaError::Kind::FfmpegFailed);
  EXPECT_NE(failure->stderr_text.find("no-such-voice.m4a"), std::string::npos);
  auto done = std::move(*w).finish();
  ASSERT_FALSE(done);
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
  EXPECT_FALSE(has_partial(dir));
}

}  // namespace
}  // namespace vl_media::writer
