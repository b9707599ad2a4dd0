/*
 * Checks which chapters an exported range keeps and how the side files are named. The first test
 * puts a card before the recording, so that recording time and timeline time differ by 2000 ms;
 * the second runs a table of video paths through both naming functions.
 */
#include "vl_export/export_chapters.h"

#include "test_package.h"

#include <gtest/gtest.h>

namespace vl_export {
namespace {

namespace fs = std::filesystem;

TEST(ExportChapters, ChaptersOfTheExportedRange) {
  testing::TestPackage package("chapters");
  EXPECT_TRUE(export_chapters(package, 0, 1000).empty());  // no scenes

  vl_project::Scene scene;
  vl_project::Slice cut;  // 0..20000 of the recording, after a 2000 ms card
  cut.id = "s";
  cut.source_end_ms = 20000;
  vl_project::Slice card;
  card.id = "card";
  card.card = vl_project::Card{2000, std::nullopt};
  scene.slices = {card, cut};
  // The chapters are stored out of order, and the result must come back sorted by time.
  vl_project::tracks::write_chapters(scene, {{"late", "Late", 7000, std::nullopt, {}},
                                             {"intro", "Intro", 0, "card", {}},
                                             {"mid", "Mid", 2000, std::nullopt, {}}});
  package.project_value.scenes = {scene};
  package.update_segments();
  // On the timeline: intro 0, mid 4000, late 9000.
  const auto range = export_chapters(package, 5000, 20000);
  ASSERT_EQ(range.size(), 2u);
  // Mid started at 4000 and still runs at 5000, so it is kept and moved to the start of the range;
  // late becomes 9000 - 5000 = 4000.
  EXPECT_EQ(range[0], (vl_engine::TimelineChapter{"mid", "Mid", 0}));
  EXPECT_EQ(range[1], (vl_engine::TimelineChapter{"late", "Late", 4000}));
  const auto later = export_chapters(package, 10000, 20000);
  ASSERT_EQ(later.size(), 1u);
  // Mid ended when late began at 9000, so only late runs on into this range.
  EXPECT_EQ(later[0].id, "late");
}

TEST(ExportChapters, SideFilesBesideTheVideo) {
  struct Case {
    fs::path video, details, chapters;
  };
  // A name whose only dot comes first keeps all its text as the stem.
  const Case kCases[] = {
      {"/out/demo.final.mp4", "/out/demo.final.details.txt", "/out/demo.final.chapters.txt"},
      {"/out/.mp4", "/out/.mp4.details.txt", "/out/.mp4.chapters.txt"},
      {"/out/movie", "/out/movie.details.txt", "/out/movie.chapters.txt"},
      {"/out/..", "/out/../export.details.txt", "/out/../export.chapters.txt"},
      {"/", "/export.details.txt", "/export.chapters.txt"},
      {"clip.webm", "clip.details.txt", "clip.chapters.txt"},
      {"/out/bad\xff.mp4", "/out/bad\xef\xbf\xbd.details.txt", "/out/bad\xef\xbf\xbd.chapters.txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.video.string());
    EXPECT_EQ(details_path(c.video), c.details);
    EXPECT_EQ(chapters_path(c.video), c.chapters);
  }
}

}  // namespace
}  // namespace vl_export
