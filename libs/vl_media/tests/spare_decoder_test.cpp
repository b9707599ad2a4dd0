// A decoder started from a spare ffmpeg gives the frames a decoder of its own gives, bit for
// bit, wherever it starts: in a recorder's fragmented-MP4 segments and in plain files that start
// at zero or later, with B-frames moving their first picture's time.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "reader/spare_ffmpeg.h"
#include "vl_media/probe.h"
#include "vl_media/reader/spare_decoders.h"
#include "vl_media/reader/video_decoder.h"

namespace vl_media::reader {
namespace {

namespace fs = std::filesystem;

struct Sources {
  fs::path segments, mp4, mkv, webm, ts;
};

// 4 s of testsrc2 at 30 fps with a key frame every second, as segments and as two plain files;
// the transport stream starts at 1.4 s. Made in a folder whose name needs quoting in a list.
const Sources& sources() {
  static const Sources s = [] {
    const fs::path dir = testing::scratch_dir("spare decoder") / "it's here";
    fs::create_directories(dir);
    const std::vector<std::string> source = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=4",
                                             "-c:v", "libx264", "-preset", "veryfast", "-g", "30",
                                             "-pix_fmt", "yuv420p"};
    auto make = [&](std::vector<std::string> tail) {
      std::vector<std::string> args = {"-y", "-loglevel", "error"};
      args.insert(args.end(), source.begin(), source.end());
      args.insert(args.end(), tail.begin(), tail.end());
      testing::run_tool("ffmpeg", args);
    };
    Sources out{dir / "screen.m3u8", dir / "clip.mp4", dir / "clip.mkv", dir / "clip.webm", dir / "clip.ts"};
    make({"-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_segment_type", "fmp4",
          "-hls_fmp4_init_filename", "screen-init.mp4", out.segments.string()});
    make({out.mp4.string()});
    make({out.mkv.string()});
    make({"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "1M", out.webm.string()});
    make({out.ts.string()});
    return out;
  }();
  return s;
}

std::vector<VideoFrame> frames(const fs::path& file, double start_ms, bool from_spare, bool rgba) {
  DecodeOptions o;
  o.fps = 60;  // above the files' rate: the frame-rate filter repeats pictures, as in the editor
  o.start_ms = start_ms;
  o.from_spare = from_spare;
  o.threads = 2;
  o.max_width = rgba ? std::optional<std::uint32_t>(160) : std::nullopt;  // scaled, and through ffmpeg's RGBA
  return testing::first_frames(file, o, 12);
}

TEST(SpareDecoder, GivesTheFramesOfADecoderOfItsOwnWhereverItStarts) {
  const SpareDecoders held;  // spares are kept, as for the editor's preview
  const Sources& s = sources();
  for (const fs::path& file : {s.segments, s.mp4, s.mkv, s.webm, s.ts}) {
    auto info = probe_cached(file);
    ASSERT_TRUE(info);
    const auto seek = segment_seek_file(file, 1500);
    // A transport stream's times may jump, which only ffmpeg reading it itself smooths over.
    EXPECT_EQ(late_input(file, "0.500", "fps=60", seek, info->format).has_value(), file != s.ts) << file;
    for (double start : {0.0, 16.667, 1000.0, 1033.333, 1999.0, 2516.667}) {
      for (bool rgba : {false, true}) {
        if (rgba && file != s.segments) continue;  // the same list and filters, through RGBA
        SCOPED_TRACE(file.filename().string() + " from " + std::to_string(start) + (rgba ? " rgba" : " planes"));
        const auto own = frames(file, start, false, rgba);
        const auto spare = frames(file, start, true, rgba);
        ASSERT_FALSE(own.empty());
        ASSERT_EQ(spare.size(), own.size());
        for (std::size_t i = 0; i < own.size(); ++i) {
          EXPECT_EQ(spare[i].time_ms, own[i].time_ms);
          ASSERT_EQ(spare[i].planes != nullptr, own[i].planes != nullptr);
          const bool same = own[i].planes ? spare[i].planes->bytes() == own[i].planes->bytes()
                                          : *spare[i].data == *own[i].data;
          EXPECT_TRUE(same) << "frame " << i;
        }
      }
    }
  }
}

TEST(LateInput, NamesTheFileAndItsStartAsTheListReadsThem) {
  FormatInfo mp4{"mov,mp4,m4a,3gp,3g2,mj2", "4.000000", "0.033008"};
  auto plain = late_input("/v/it's.mp4", "1.550", "fps=60", std::nullopt, mp4);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->list, "ffconcat version 1.0\nfile 'file:/v/it'\\''s.mp4'\ninpoint 1.583008\n");
  EXPECT_EQ(plain->filters, "trim=start=0,fps=60");
  auto from_start = late_input("/v/a.mp4", "", "fps=60", std::nullopt, mp4);
  ASSERT_TRUE(from_start);
  EXPECT_EQ(from_start->list, "ffconcat version 1.0\nfile 'file:/v/a.mp4'\n");
  EXPECT_EQ(from_start->filters, "fps=60");

  const SegmentSeek seek{"concat:s-init.mp4|s1.m4s|s2.m4s", 1000};
  auto segments = late_input("/rec/s.m3u8", "0.500", "fps=60", seek, std::nullopt);
  ASSERT_TRUE(segments);
  EXPECT_EQ(segments->list, "ffconcat version 1.0\nfile 'concat:/rec/s-init.mp4|/rec/s1.m4s|/rec/s2.m4s'\n");
  EXPECT_EQ(segments->filters, "setpts=PTS-round(0.500/TB),trim=start=0,fps=60");

  // What a list cannot carry goes to ffmpeg the usual way.
  EXPECT_FALSE(late_input("/v/a\nb.mp4", "1.000", "fps=60", std::nullopt, mp4));
  EXPECT_FALSE(late_input("/re|c/s.m3u8", "0.500", "fps=60", seek, std::nullopt));
  EXPECT_FALSE(late_input("/v/a.m3u8", "", "fps=60", std::nullopt, mp4));
  EXPECT_FALSE(late_input("/v/a.mp4", "1.000", "fps=60", std::nullopt, FormatInfo{"mov,mp4,m4a,3gp,3g2,mj2", "4.000000", std::nullopt}));
  EXPECT_FALSE(late_input("/v/a.mp4", "1.000", "fps=60", std::nullopt,
                          FormatInfo{"mov,mp4,m4a,3gp,3g2,mj2", "4.000000", "-0.023220"}));
}

// A segment gone after the playlist was probed: ffmpeg fails at the start, and the decoder says
// so rather than ending or waiting, with a spare as without one.
TEST(SpareDecoder, ASegmentGoneFailsAsItDoesWithoutASpare) {
  const SpareDecoders held;
  const fs::path dir = testing::scratch_dir("spare decoder gone");
  fs::copy(sources().segments.parent_path(), dir);
  const fs::path playlist = dir / "screen.m3u8";
  ASSERT_TRUE(VideoDecoder::open(playlist, DecodeOptions{}));  // probed while whole
  fs::remove(dir / "screen1.m4s");
  for (bool from_spare : {false, true}) {
    SCOPED_TRACE(from_spare ? "spare" : "own");
    DecodeOptions o;
    o.start_ms = 1500;
    o.from_spare = from_spare;
    auto d = VideoDecoder::open(playlist, o);
    ASSERT_TRUE(d) << d.error().text();
    auto first = d->next_frame();
    ASSERT_FALSE(first) << (*first ? "a frame" : "the end");
    EXPECT_NE(first.error().text().find("screen1.m4s"), std::string::npos) << first.error().text();
  }
}

}  // namespace
}  // namespace vl_media::reader
