// The timeline's texts keep to their places at every zoom and scroll: an item's label shows whole,
// cut after a word with "…", or not at all, and the ruler draws only the labels it shows whole.
#include "support/layer_fixture.h"
#include "support/text_boxes.h"
#include "support/timeline_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace vorelle::timeline {
namespace {
using namespace editor::testing;

constexpr const char* kLongTitle = "THE PROBLEM It takes far too long to make a video that people watch to the end";

// A short clip of 1.1 s before a long one, and a title over the first second.
void short_clip_and_a_long_title(vl_project::Project& p) {
  slices_of(p, {{0, 1100}, {1100, 3000}});
  vl_project::tracks::write_tracks(p.scenes.front(), std::vector{text_track({title_item("t1", 0, 1000, kLongTitle)})});
}

TEST(ItemLabels, EveryTextOfTheLanesAndTheRulerKeepsToItsPlace) {
  testing::TimelineFrames t("item-labels", short_clip_and_a_long_title, {800, 300});
  ASSERT_TRUE(t.ed.editor);
  // The fitted view, then zoomed in and scrolled along a ruler step in small moves, so that
  // labels meet the view's edges.
  for (const float zoom : {0.0f, 160.0f, 400.0f}) {
    if (zoom > 0) t.state.px_per_s = zoom;
    for (float scroll = 0; scroll <= 120; scroll += 15) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + ", scroll " + std::to_string(scroll));
      t.state.scroll = scroll;
      t.frames.frame();
      ASSERT_TRUE(vorelle::testing::text_keeps_to_its_boxes());
      if (zoom > 0) continue;
      // The title's label, too long for its item, ends after a whole word with "…".
      bool shortened = false;
      std::string drawn;
      for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs()) {
        // Without its last letter ("…", or the fallback glyph of a font without it), a whole
        // words' beginning of the title.
        const std::string title = kLongTitle;
        const std::size_t mark = r.text.ends_with("\u2026") ? 3 : 1;
        const std::string words = r.text.size() > mark ? r.text.substr(0, r.text.size() - mark) : "";
        shortened = shortened || (r.text.starts_with("THE PROBLEM") && words.size() < title.size() &&
                                  title.starts_with(words) && title[words.size()] == ' ');
        drawn += "[" + r.text + "] ";
      }
      EXPECT_TRUE(shortened || scroll > 0) << drawn;
    }
  }
}

}  // namespace
}  // namespace vorelle::timeline
