/*
 * Exercises the export writer end to end: most tests spawn a VideoWriter on a scratch folder, push
 * generated RGBA pictures through write_frame, end it with finish, cancel or destruction, and then
 * look at what is left on disk. Finished exports are judged from outside by running ffprobe and
 * ffmpeg on them, so codecs, timing, colours and chapters are read back from the file rather than
 * from the writer's own state. finish and cancel are called on a moved writer, so paths needed
 * afterwards are copied out first. The failure tests check that a file already at the target
 * survives and that no partial file stays beside it. The last tests cover the chapters file and
 * the trial encode on their own.
 */
#include "vl_media/writer/video_writer.h"
#include "vl_media/writer/encoder_arguments.h"
#include "vl_media/writer/gif_palette.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fixtures.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_platform/child_process.h"
#include "writer/output_files.h"

namespace vl_media::writer {
namespace {

namespace fs = std::filesystem;

// Both sides are even, which 4:2:0 chroma needs; one RGBA picture is 64 * 48 * 4 = 12288 bytes.
constexpr std::uint32_t kFrameWidth = 64, kFrameHeight = 48;

// An opaque RGBA gradient that shifts with n, so neighbouring frames differ. Red wraps modulo 256:
// at x = 63, n = 29 it is 252 + 232 = 484, stored as 228. Green stays within 235, and blue reaches
// 232 at n = 29.
std::vector<std::uint8_t> frame(int n) {
  std::vector<std::uint8_t> px(std::size_t{kFrameWidth} * kFrameHeight * 4);
  for (std::uint32_t y = 0; y < kFrameHeight; ++y) {
    for (std::uint32_t x = 0; x < kFrameWidth; ++x) {
      std::uint8_t* p = &px[(std::size_t{y} * kFrameWidth + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 4 + n * 8);
      p[1] = static_cast<std::uint8_t>(y * 5);
      p[2] = static_cast<std::uint8_t>(n * 8);
      p[3] = 255;
    }
  }
  return px;
}

// One second at 30 frames per second, so a full export is 30 calls to write_frame. Tests that
// shorten duration_ms lower their frame count to match: 100 ms is 3 frames, 200 ms is 6.
WriterOptions small_export(VideoCodec codec) {
  WriterOptions o;
  o.width = kFrameWidth;
  o.height = kFrameHeight;
  o.fps = 30;
  o.quality = 0.75;
  o.duration_ms = 1000;
  o.codec = codec;
  // Starts are in milliseconds. The second title holds ';' and '=', which have a meaning in
  // ffmpeg's metadata format, so it reads back intact only if they are escaped.
  o.chapters = {{0, "Intro"}, {300, "Setup; part=1"}, {700, "End"}};
  // GIF carries no sound. The other codecs get two inputs, the second one delayed and at half
  // volume, so that both have to be mixed into the single audio stream the export test expects.
  if (codec != VideoCodec::Gif) {
    AudioInput mic;
    mic.path = testing::fixtures().tone_wav.string();
    AudioInput voice;
    voice.path = testing::fixtures().tone_m4a.string();
    voice.delay_ms = 200;
    voice.volume = 0.5;
    o.audio = {mic, voice};
  }
  return o;
}

// A file that cannot be opened reads as an empty string, so comparing two files proves something
// only once both are known to have been written.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What ffprobe says of one entry, one value a line.
std::string probe_entries(const fs::path& file, const std::string& entries) {
  return testing::run_tool("ffprobe", {"-v", "error", "-show_entries", entries, "-of", "csv=p=0", file.string()});
}

// Writes up to `count` copies of `pixels`; the first failure, if any.
std::optional<MediaError> write_until_failure(VideoWriter& w, const std::vector<std::uint8_t>& pixels, int count) {
  for (int i = 0; i < count; ++i) {
    if (auto r = w.write_frame(pixels); !r) return r.error();
  }
  return std::nullopt;
}

// Looks at the folder itself, not below it, for names containing the partial-file marker.
std::vector<fs::path> leftovers(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".vl-partial-") != std::string::npos) out.push_back(e.path());
  }
  return out;
}

TEST(VideoWriter, ExportsEveryContainer) {
  struct Case {
    VideoCodec codec;
    const char* file;
    const char* codecs;  // ffprobe's codec names, one a line (MP4 and MOV carry chapters as a data track)
    bool chapters;
  };
  const Case cases[] = {
      {VideoCodec::H264, "out.mp4", "h264\naac\nbin_data\n", true},
      {VideoCodec::Hevc, "hevc.mp4", "hevc\naac\nbin_data\n", true},
      {VideoCodec::ProRes, "out.mov", "prores\naac\nbin_data\n", true},
      {VideoCodec::WebM, "out.webm", "vp9\nopus\n", true},
      // The palette's image is named after the GIF: every character the filter graph reads.
      {VideoCodec::Gif, "it's: a,b[1];c\\%d.gif", "gif\n", false},
  };
  const fs::path dir = testing::scratch_dir("exports");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path out = dir / c.file;
    WriterOptions options = small_export(c.codec);
    // A GIF's palette comes first, from frames of its own: its image goes with the owner.
    std::optional<GifPalette> palette;
    // The palette is declared outside this branch because its image is deleted with its owner, and
    // the writer spawned below still has to read it. Moving `made` into it keeps the image until
    // the end of the iteration.
    if (c.codec == VideoCodec::Gif) {
      auto made = GifPalette::spawn(out, options);
      ASSERT_TRUE(made) << made.error().text();
      // Three sample pictures, n = 0, 10 and 20, are enough to build the palette from.
      for (int i = 0; i < 30; i += 10) ASSERT_TRUE(made->write_frame(frame(i)));
      auto done = made->finish();
      ASSERT_TRUE(done) << done.error().text();
      EXPECT_EQ(read_file(made->path()).substr(0, 4), "\x89PNG");
      palette.emplace(std::move(*made));
      options.gif_palette = palette->path().string();
    }
    auto w = VideoWriter::spawn(out, options);
    ASSERT_TRUE(w) << w.error().text();
    // Copied now because finish consumes the writer; the path is needed afterwards to see that the
    // file was removed.
    const std::optional<fs::path> chapters = w->chapters_file();
    EXPECT_EQ(chapters.has_value(), c.chapters);
    for (int i = 0; i < 30; ++i) {
      auto r = w->write_frame(frame(i));
      ASSERT_TRUE(r) << r.error().text();
    }
    auto done = std::move(*w).finish();
    ASSERT_TRUE(done) << done.error().text();
    EXPECT_EQ(*done, out);
    if (chapters) {
      EXPECT_FALSE(fs::exists(*chapters));
    }

    EXPECT_EQ(probe_entries(out, "stream=codec_name"), c.codecs);
    const double duration = std::stod(probe_entries(out, "format=duration"));
    EXPECT_NEAR(duration, 1.0, 0.1);
    // Only the first five characters are compared, since ffprobe ends the line and may print more
    // for the other streams.
    EXPECT_EQ(probe_entries(out, "stream=width,height").substr(0, 5), "64,48");
    EXPECT_EQ(probe_entries(out, "chapter_tags=title"), c.chapters ? "Intro\nSetup; part=1\nEnd\n" : "");
  }
  EXPECT_TRUE(leftovers(dir).empty());  // the palette's image too, its owner gone
}

// The presentation times of one stream of `file`, in its own timeline, earliest first.
std::vector<double> frame_times(const fs::path& file, const std::string& stream) {
  std::istringstream lines(testing::run_tool(
      "ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries", "frame=pts_time", "-of", "csv=p=0",
                  file.string()}));
  std::vector<double> out;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) out.push_back(std::stod(line));  // side data prints lines of its own
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The time in `file`'s own timeline at which its decoded sound first reaches half its peak: the
// sound is padded or cut to start at 0, so a sample's index is its time.
double sound_onset(const fs::path& file) {
  const std::string pcm = testing::run_tool(
      "ffmpeg", vl::testing::quiet_ffmpeg_args({"-copyts", "-i", file.string(), "-vn", "-af",
                                                "aresample=async=1:first_pts=0", "-ac", "1", "-ar", "48000", "-f",
                                                "s16le", "pipe:1"}));
  // Two bytes a sample; an odd trailing byte would be dropped by the division. The copy assumes a
  // little-endian machine, as the samples are requested as s16le.
  std::vector<std::int16_t> samples(pcm.size() / 2);
  std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
  int peak = 0;
  // Widened to int before abs, so that -32768 gives 32768 instead of overflowing 16 bits.
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The first sample above half the peak wins: index 24000 would be 0.5 s. Pure silence has a
    // peak of 0 and falls through to -1, which no expected onset can match.
    if (peak > 0 && 2 * std::abs(int{samples[i]}) > peak) return static_cast<double>(i) / 48000;
  }
  return -1;
}

TEST(VideoWriter, PicturesAndSoundStartTogether) {
  // A burst of tone that starts at picture 15 of 30 per second. Opus delays its sound by its
  // pre-skip, and a muxer that lets no time be negative moves the pictures by as much.
  const fs::path dir = testing::scratch_dir("in-step");
  const fs::path click = dir / "click.wav";
  testing::run_tool("ffmpeg", vl::testing::quiet_ffmpeg_args(
                                  {"-f", "lavfi", "-i",
                                   "aevalsrc=if(between(t\\,0.5\\,0.55)\\,0.8*sin(2*PI*1000*t)\\,0):s=48000:d=1",
                                   click.string()}));
  for (const auto& [codec, file] : {std::pair{VideoCodec::H264, "sync.mp4"}, std::pair{VideoCodec::WebM, "sync.webm"}}) {
    SCOPED_TRACE(file);
    WriterOptions options = small_export(codec);
    options.chapters.clear();
    AudioInput input;
    input.path = click.string();
    // Replaces the two inputs of small_export, whose tones would otherwise hide where the burst
    // begins.
    options.audio = {input};
    const fs::path out = dir / file;
    auto w = VideoWriter::spawn(out, options);
    ASSERT_TRUE(w) << w.error().text();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(w->write_frame(frame(i)));
    auto done = std::move(*w).finish();
    ASSERT_TRUE(done) << done.error().text();

    const std::vector<double> pictures = frame_times(out, "v");
    // Fatal on a mismatch, because the checks below index up to picture 15.
    ASSERT_EQ(pictures.size(), 30u);
    EXPECT_NEAR(pictures[0], 0, 0.001);
    EXPECT_NEAR(pictures[15], 0.5, 0.001);
    EXPECT_NEAR(frame_times(out, "a").at(0), 0, 0.001);  // the first sound that is heard, after the pre-skip
    // A 1000 Hz sine reaches half its peak a twelfth of a period in, about 0.08 ms after the burst
    // starts, which fits within the 1 ms tolerance.
    EXPECT_NEAR(sound_onset(out), 0.5, 0.001);
  }
}

// An H.264 export is tagged BT.709 studio range, and its pictures are converted by that matrix.
TEST(VideoWriter, H264PicturesAreConvertedAsTheFileIsTagged) {
  const fs::path out = testing::scratch_dir("writer-colours") / "red.mp4";
  WriterOptions o = small_export(VideoCodec::H264);
  o.audio.clear();
  o.chapters.clear();
  o.duration_ms = 100;
  auto w = VideoWriter::spawn(out, o);
  ASSERT_TRUE(w) << w.error().text();
  // Starts out all zero, so the loop has to set only red and alpha.
  std::vector<std::uint8_t> red(std::size_t{kFrameWidth} * kFrameHeight * 4);
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(w->write_frame(red));
  auto done = std::move(*w).finish();
  ASSERT_TRUE(done) << done.error().text();
  EXPECT_EQ(probe_entries(out, "stream=color_space,color_primaries,color_transfer"), "bt709,bt709,bt709\n");
  const std::string planes = testing::run_tool(
      "ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", out.string(), "-frames:v", "1", "-f", "rawvideo",
                 "-pix_fmt", "yuv420p", "-"});
  // 4:2:0 planes in a row: Y takes 3072 bytes, U and V 768 each, 4608 in total.
  ASSERT_EQ(planes.size(), std::size_t{kFrameWidth} * kFrameHeight * 3 / 2);
  // Row 24, column 32 gives 24 * 64 + 32 = 1568 in the Y plane. The chroma planes are half as wide
  // and high, so the same spot is 12 * 32 + 16 = 400 in each.
  const std::size_t middle = std::size_t{kFrameHeight / 2} * kFrameWidth + kFrameWidth / 2;  // of each plane
  const std::size_t chroma = std::size_t{kFrameHeight / 4} * (kFrameWidth / 2) + kFrameWidth / 4;
  // Red in BT.709 studio range is Y 63, U 102, V 240 (BT.601 would be 81, 90, 240).
  EXPECT_NEAR(std::uint8_t(planes[middle]), 63, 2);
  EXPECT_NEAR(std::uint8_t(planes[std::size_t{kFrameWidth} * kFrameHeight + chroma]), 102, 2);
  // V begins after Y and U, at 3072 * 5 / 4 = 3840, so the byte read is 4240. The tolerance of 2
  // leaves room for rounding and lossy encoding.
  EXPECT_NEAR(std::uint8_t(planes[std::size_t{kFrameWidth} * kFrameHeight * 5 / 4 + chroma]), 240, 2);
}

// Planes made ahead by frame_to_planes (as the export makes them where a frame was drawn) give
// the very file the RGBA frames give; a frame of neither size is refused.
TEST(VideoWriter, PlanesMadeAheadWriteTheSameFileAsTheirFrames) {
  const fs::path dir = testing::scratch_dir("writer-planes");
  WriterOptions o = small_export(VideoCodec::H264);
  o.audio.clear();
  o.chapters.clear();
  o.duration_ms = 200;
  // The comparison makes sense only for options whose writer takes yuv420p planes, so this is
  // settled first.
  ASSERT_TRUE(feeds_yuv420p(o));
  // Returns the error's text, or an empty string on success, so that the assertions below print
  // the reason. Both runs share the same options and differ only in the form of the pixels handed
  // over.
  const auto write = [&](const fs::path& out, bool ahead) {
    auto w = VideoWriter::spawn(out, o);
    if (!w) return w.error().text();
    std::vector<std::uint8_t> planes;
    for (int i = 0; i < 6; ++i) {
      const std::vector<std::uint8_t> rgba = frame(i);
      if (ahead) frame_to_planes(rgba, kFrameWidth, kFrameHeight, planes);
      if (auto r = w->write_frame(ahead ? planes : rgba); !r) return r.error().text();
    }
    auto done = std::move(*w).finish();
    return done ? std::string() : done.error().text();
  };
  ASSERT_EQ(write(dir / "frames.mp4", false), "");
  ASSERT_EQ(write(dir / "planes.mp4", true), "");
  EXPECT_EQ(read_file(dir / "planes.mp4"), read_file(dir / "frames.mp4"));

  auto w = VideoWriter::spawn(dir / "odd.mp4", o);
  ASSERT_TRUE(w) << w.error().text();
  // 64 * 48 * 2 = 6144 bytes, between the 4608 of planes and the 12288 of RGBA, so it matches
  // neither accepted size.
  EXPECT_FALSE(w->write_frame(std::vector<std::uint8_t>(std::size_t{kFrameWidth} * kFrameHeight * 2)));
  std::move(*w).cancel();
}

TEST(VideoWriter, CancelKeepsTheFileThatWasThere) {
  const fs::path dir = testing::scratch_dir("cancel");
  const fs::path out = dir / "talk.mp4";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // writer starts.
  std::ofstream(out) << "the user's own file";
  auto w = VideoWriter::spawn(out, small_export(VideoCodec::H264));
  ASSERT_TRUE(w) << w.error().text();
  // Dereferenced unchecked because small_export always sets chapters and H.264 carries them. Both
  // paths are copied before cancel consumes the writer.
  const fs::path chapters = *w->chapters_file();
  const fs::path partial = w->partial_path();
  EXPECT_EQ(partial.parent_path(), dir);
  EXPECT_EQ(partial.extension(), ".mp4");
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(w->write_frame(frame(i)));
  std::move(*w).cancel();
  EXPECT_EQ(read_file(out), "the user's own file");
  EXPECT_FALSE(fs::exists(chapters));
  EXPECT_FALSE(fs::exists(partial));

  // The same again with no file at the target: cancelling must not create one.
  const fs::path fresh = dir / "fresh.mp4";
  auto w2 = VideoWriter::spawn(fresh, small_export(VideoCodec::H264));
  ASSERT_TRUE(w2);
  ASSERT_TRUE(w2->write_frame(frame(0)));
  std::move(*w2).cancel();
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(leftovers(dir).empty());
}

TEST(VideoWriter, DroppingTheWriterLeavesNoPartialFile) {
  const fs::path dir = testing::scratch_dir("drop");
  std::optional<fs::path> chapters;
  {
    auto w = VideoWriter::spawn(dir / "x.webm", small_export(VideoCodec::WebM));
    ASSERT_TRUE(w);
    chapters = w->chapters_file();
    ASSERT_TRUE(w->write_frame(frame(0)));
  }
  EXPECT_FALSE(fs::exists(dir / "x.webm"));
  EXPECT_FALSE(fs::exists(*chapters));
  EXPECT_TRUE(leftovers(dir).empty());
}

TEST(VideoWriter, AnExportRemovesThePartialFilesOfProcessesThatAreGone) {
  const fs::path dir = testing::scratch_dir("orphans");
  // A short-lived child supplies a process id that was real and is now free. It must be waited
  // for: until it is reaped, an ended process still holds its id.
  auto ended = vl_platform::ChildProcess::spawn(vl_platform::Command{"true", {}});
  ASSERT_TRUE(ended);
  const std::string gone = std::to_string(ended->pid());
  ASSERT_TRUE(ended->wait());
  const std::string ours = std::to_string(::getpid());
  const struct {
    std::string name;
    bool kept;
  } files[] = {
      {"movie.vl-partial-" + gone + "-0.mp4", false},
      {"other name.vl-partial-" + gone + "-12.webm", false},
      {"movie.vl-partial-1-0.mp4", true},           // its process runs
      {"movie.vl-partial-" + ours + "-9.mp4", true},  // ours: another export may be writing it
      {"movie.vl-partial-" + gone + ".mp4", true},    // not a name partial outputs have
      {"movie.mp4", true},
  };
  for (const auto& f : files) std::ofstream(dir / f.name) << "x";
  {
    // Spawning and dropping a writer is enough to trigger the clean-up; no frame is written.
    auto w = VideoWriter::spawn(dir / "x.webm", small_export(VideoCodec::WebM));
    ASSERT_TRUE(w) << w.error().text();
  }
  for (const auto& f : files) EXPECT_EQ(fs::exists(dir / f.name), f.kept) << f.name;
}

TEST(VideoWriter, FfmpegStoppingEarlyIsReportedAndTheTargetKept) {
  const fs::path dir = testing::scratch_dir("broken");
  const fs::path out = dir / "talk.mp4";
  std::ofstream(out) << "before";
  WriterOptions o = small_export(VideoCodec::H264);
  // Index 1 is the voice input. Spawning still succeeds, since ffmpeg finds the file missing only
  // after it has started.
  o.audio[1].path = (dir / "no-such-voice.m4a").string();
  auto w = VideoWriter::spawn(out, o);
  ASSERT_TRUE(w) << w.error().text();
  // The pipe may take a few frames before ffmpeg is gone.
  const std::optional<MediaError> failure = write_until_failure(*w, frame(0), 1000);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, MediaError::Kind::FfmpegFailed);
  EXPECT_NE(failure->stderr_text.find("no-such-voice.m4a"), std::string::npos) << failure->stderr_text;

  auto again = w->write_frame(frame(0));  // a caller error, returned rather than aborting
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text(), "I/O: writer already finished");
  auto done = std::move(*w).finish();
  ASSERT_FALSE(done);
  // The writer remembers its first failure: finish reports that one, not the "already finished"
  // error of the extra write.
  EXPECT_EQ(done.error(), *failure);
  EXPECT_EQ(read_file(out), "before");
  EXPECT_TRUE(leftovers(dir).empty());
}

TEST(VideoWriter, FailedFinishKeepsTheTarget) {
  const fs::path dir = testing::scratch_dir("failed_finish");
  const fs::path out = dir / "x.mp4";
  std::ofstream(out) << "before";
  WriterOptions o = small_export(VideoCodec::H264);
  o.audio.clear();
  o.width = 63;  // libx264 with yuv420p refuses an odd width
  auto odd = VideoWriter::spawn(out, o);
  ASSERT_TRUE(odd);
  std::optional<MediaError> failure =
      write_until_failure(*odd, std::vector<std::uint8_t>(std::size_t{63} * kFrameHeight * 4, 128), 5);
  // Five frames of 63 * 48 * 4 = 12096 bytes come to 60480, which fits in a default 64 KiB Linux
  // pipe. Every write may therefore succeed before ffmpeg gives up, so the error is accepted from
  // either a write or finish.
  if (!failure) {
    auto done = std::move(*odd).finish();
    ASSERT_FALSE(done);
    failure = done.error();
  }
  EXPECT_EQ(failure->kind, MediaError::Kind::FfmpegFailed);
  EXPECT_EQ(read_file(out), "before");
  EXPECT_TRUE(leftovers(dir).empty());
}

TEST(VideoWriter, UnwritableFolderFailsAtSpawn) {
  const fs::path dir = testing::scratch_dir("unwritable");
  std::ofstream(dir / "file") << "x";
  // The parent of the target is a regular file, so nothing can be created under it whatever the
  // user's permissions; a read-only folder would not stop root.
  auto w = VideoWriter::spawn(dir / "file" / "out.mp4", small_export(VideoCodec::H264));
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().kind, MediaError::Kind::Io);
}

TEST(ChaptersFile, CreatedNewAndPrivate) {
  auto a = write_chapters_file(";FFMETADATA1\n");
  auto b = write_chapters_file(";FFMETADATA1\n");
  // Both calls have the same text and process id, so the names must differ by something else.
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->parent_path(), fs::temp_directory_path());
  EXPECT_TRUE(a->filename().string().starts_with("vl-chapters-" + std::to_string(::getpid()) + "-"));
  EXPECT_EQ(a->extension(), ".txt");
  EXPECT_EQ(read_file(*a), ";FFMETADATA1\n");
  struct stat st {};
  ASSERT_EQ(::stat(a->c_str(), &st), 0);
  // The mask keeps the permission bits alone: readable and writable by the owner, closed to the
  // rest.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The files outlive the calls that made them, so the test removes them itself.
  fs::remove(*a);
  fs::remove(*b);
}

TEST(EncoderWorks, TrialEncode) {
  EXPECT_TRUE(encoder_works("prores_ks", "yuva444p10le"));
  EXPECT_FALSE(encoder_works("prores_videotoolbox", "bgra"));  // not listed here
  // Uses the encoder the other tests export with, showing that a usable encoder name is not
  // enough: the pixel format has to work too.
  EXPECT_FALSE(encoder_works("libx264", "no-such-format"));
}

}  // namespace
}  // namespace vl_media::writer
