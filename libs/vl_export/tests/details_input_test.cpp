/*
 * Checks the details input of a package with one cut in its timeline, for the whole timeline and
 * for ranges that reach past it, are not numbers or hold no words. The shared package places words
 * and chapters in recording time, so the expected values show the move to timeline time.
 */
#include "vl_export/details_input.h"

#include "test_package.h"
#include "vl_project/chapters.h"

#include <gtest/gtest.h>

namespace vl_export {
namespace {

// 0..10000 of the recording, then 20000..30000: a 20 s timeline with a cut at 10 s.
testing::TestPackage package_with_words() {
  testing::TestPackage package("details");
  vl_project::Scene scene;
  vl_project::Slice a, b;
  a.id = "a";
  a.source_end_ms = 10000;
  b.id = "b";
  b.source_start_ms = 20000;
  b.source_end_ms = 30000;
  scene.slices = {a, b};
  // "Deep dive" at 22000 lies 2000 into the second slice, so at 10000 + 2000 = 12000 on the
  // timeline, hence 00:12. The blanks around "Intro" must be gone from the titles.
  vl_project::tracks::write_chapters(scene, {{"one", " Intro ", 0, std::nullopt, {}}, {"two", "Deep dive", 22000, std::nullopt, {}}});
  package.project_value.name = " Demo  day ";
  package.project_value.scenes = {scene};
  package.update_segments();
  package.pages = {{{{"hello", 1000, 1200}, {"gone", 15000, 15200}}, 1000, 1900},
                   {{{"again", 21000, 21200}, {" there ", 25000, 25200}}, 21000, 25900}};
  return package;
}

TEST(DetailsInput, WholeTimeline) {
  const auto package = package_with_words();
  const vl_engine::DetailsInput in = details_input(package);
  EXPECT_EQ(in.name, " Demo  day ");
  EXPECT_EQ(in.transcript, "hello again there");  // the cut-away word is left out
  EXPECT_EQ(in.chapter_titles, (std::vector<std::string>{"Intro", "Deep dive"}));
  EXPECT_EQ(in.chapters_text, "00:00 Intro\n00:12 Deep dive");
  EXPECT_EQ(in.duration_ms, 20000);
}

TEST(DetailsInput, RangeIsLimitedToTheTimeline) {
  const auto package = package_with_words();
  const auto in = details_input(package, std::pair{11000.0, 99000.0});
  // "again" starts at 21000, which is 11000 on the timeline, exactly where the range starts: the
  // start is included.
  EXPECT_EQ(in.transcript, "again there");
  EXPECT_EQ(in.duration_ms, 9000);
  EXPECT_EQ(in.chapter_titles, (std::vector<std::string>{"Intro", "Deep dive"}));  // the one running at the start stays
  EXPECT_EQ(details_input(package, std::pair{std::nan(""), std::nan("")}).duration_ms, 20000);
  EXPECT_EQ(details_input(package, std::pair{-50.0, 1000.0}).transcript, "");  // 1000 is the end: excluded

  testing::TestPackage empty("details-empty");
  const auto none = details_input(empty);
  EXPECT_EQ(none.duration_ms, 0);
  EXPECT_EQ(none.chapters_text, "");
}

}  // namespace
}  // namespace vl_export
