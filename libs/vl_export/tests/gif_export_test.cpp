// A GIF export as it runs: its encoder's memory stays the same however long the video, and its
// frames keep the colours drawn.

#include "vl_export/render_video.h"
#include "vl_export/palette_sample.h"

#include "export_fixture.h"
#include "peak_memory.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vl_export {
namespace {

namespace fs = std::filesystem;

// A package whose timeline is the fixture recording's first second, or the whole of it twice.
fs::path package_of(const std::string& name, bool longer) {
  return vl_session::testing::make_package(name, false, [longer](vl_project::Project& p) {
    using vl_session::testing::slice;
    p.scenes.front().slices = longer ? std::vector{slice("s0", 0, 4000), slice("s1", 0, 4000)}
                                     : std::vector{slice("s0", 0, 1000)};
  });
}

// The mean difference of two pictures' colour channels, 0..255.
double mean_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 255;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / (double(a.size()) * 3 / 4);
}

// One frame of the GIF as RGBA bytes.
std::vector<std::uint8_t> gif_frame(const fs::path& gif, int n) {
  auto r = vl_platform::run_to_completion(
      {"ffmpeg", {"-v", "error", "-i", gif.string(), "-vf", "select=eq(n\\," + std::to_string(n) + ")", "-frames:v",
                  "1", "-f", "rawvideo", "-pix_fmt", "rgba", "-"}});
  if (!r || r->exit_code != 0) return {};
  return {r->stdout_bytes.begin(), r->stdout_bytes.end()};
}

// Every frame while there are few, else a sample reaching the end, evenly spread.
TEST(GifExport, PaletteSample) {
  using Frames = std::vector<std::uint64_t>;
  EXPECT_EQ(palette_sample(1), Frames{0});
  EXPECT_EQ(palette_sample(3), (Frames{0, 1, 2}));
  EXPECT_EQ(palette_sample(kPaletteSampleFrames).size(), kPaletteSampleFrames);
  for (const std::uint64_t total : {std::uint64_t{33}, std::uint64_t{15'000}, ~std::uint64_t{0}}) {
    SCOPED_TRACE(total);
    const Frames frames = palette_sample(total);
    ASSERT_EQ(frames.size(), kPaletteSampleFrames);
    EXPECT_EQ(frames.front(), 0u);
    EXPECT_GE(frames.back(), total - total / kPaletteSampleFrames - 1);
    for (std::size_t k = 1; k < frames.size(); ++k) {
      const std::uint64_t gap = frames[k] - frames[k - 1];
      EXPECT_TRUE(gap == total / kPaletteSampleFrames || gap == total / kPaletteSampleFrames + 1) << k;
    }
  }
}

// Today a GIF holds every frame in its encoder until the palette is made, 900 KiB a frame
// here. The palette is made first, so a longer video keeps no more frames: what the encoder
// gains over the short one is its lookup of the colours it met (paletteuse's cache, bounded by
// the colours, not the length; some 60-100 MiB here, more on a loaded machine), well under
// half a frame for each frame more.
TEST(GifExport, MemoryDoesNotGrowWithTheLength) {
  ExportSettings settings;
  settings.codec = ExportCodec::Gif;
  settings.fps = 60;
  settings.height = 360;
  settings.audio = false;
  struct Run {
    double ms;
    std::uint64_t largest_kib = 0;
    std::string largest;  // its command line
    fs::path package, gif;
  } runs[] = {{1000, 0, {}, {}, {}}, {8000, 0, {}, {}, {}}};
  for (Run& run : runs) {
    run.package = package_of("gif-memory-" + std::to_string(int(run.ms)), run.ms > 1000);
    run.gif = run.package.parent_path() / "out" / "video.gif";
    testing::ChildrenPeakMemory peaks;
    auto rendered = render_video(run.package, run.gif, settings, {}, {});
    ASSERT_TRUE(rendered) << rendered.error();
    run.largest_kib = peaks.largest_kib();
    run.largest = peaks.largest_command();
    // The GIF and nothing else: its palette's image went with the render.
    EXPECT_EQ(std::distance(fs::directory_iterator(run.gif.parent_path()), fs::directory_iterator()), 1);
    EXPECT_EQ(testing::probe(run.gif).first("nb_read_frames"), std::to_string(int(run.ms * 60 / 1000)));
  }
  const std::uint64_t frame_kib = 640 * 360 * 4 / 1024, more_frames = (8000 - 1000) * 60 / 1000;
  const std::uint64_t growth_kib = runs[1].largest_kib - std::min(runs[1].largest_kib, runs[0].largest_kib);
  RecordProperty("largest_kib", std::to_string(runs[0].largest_kib) + " " + std::to_string(runs[1].largest_kib));
  EXPECT_LT(growth_kib, more_frames * frame_kib / 2)
      << "the largest process of the export: " << runs[0].largest_kib << " KiB for 1 s, " << runs[1].largest_kib
      << " KiB for 8 s, of\n"
      << runs[0].largest << "\nand\n"
      << runs[1].largest;

  // A frame late in the long GIF, which the palette's sample did not draw, as the compositor
  // draws it: the palette's colours with the dither's small error, not another picture's.
  const int n = 381;
  auto session = vl_session::EditSession::open(runs[1].package, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  auto compositor = vl_render::Compositor::create(vl_session::testing::gpu());
  ASSERT_TRUE(compositor);
  ASSERT_TRUE(session->render_frame(*compositor, n * 1000.0 / 60, 640, 360));
  auto drawn = compositor->read_pixels();
  ASSERT_TRUE(drawn);
  const double difference = mean_difference(gif_frame(runs[1].gif, n), *drawn);
  RecordProperty("mean_difference", std::to_string(difference));
  EXPECT_LT(difference, 6.0);
}

}  // namespace
}  // namespace vl_export
