// The chapter lane and the chapter helpers: marker sizes and texts, a title drafted from the
// transcript, and the lane in headless frames (drags onto a title card and past the end, the
// double click that adds a chapter, the menus a right-click opens).
#include "app/editor/chapter_edits.h"
#include "app/editor/editor.h"
#include "app/editor/panels/timeline/chapter_lane.h"
#include "app/editor/panels/timeline/context_menus.h"
#include "app/editor/panels/timeline/lane_menus.h"
#include "support/timeline_frames.h"
#include "ui/context.h"
#include "vl_project/chapters.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorelle::timeline {
namespace {

using editor::testing::slices_of;
using vl_project::Project;
using editor::draft_title;

class ChapterLane : public ::testing::Test {
 protected:
  void TearDown() override { vl_session::testing::gpu().release_current(); }
};

constexpr float kMarkerY = 38;  // the lane: 28..50

vl_project::Chapter chapter(const char* id, double source_ms, const char* title = "Intro") {
  vl_project::Chapter c;
  c.id = id;
  c.title = title;
  c.source_ms = source_ms;
  return c;
}

// A clip, a 1 s title card "card", a clip: output 0-1000, 1000-2000, 2000-3000.
void clip_card_clip(Project& p) {
  slices_of(p, {{0, 1000}, {1000, 2000}});
  vl_project::Slice card;
  card.id = "card";
  card.source_start_ms = card.source_end_ms = 1000;
  card.card = vl_project::Card{1000, std::nullopt};
  auto& slices = p.scenes.front().slices;
  slices.insert(slices.begin() + 1, card);
  p.scenes.front().zooms.clear();
  p.scenes.front().masks.clear();
}

std::vector<vl_project::Chapter> chapters_of(const editor::Editor& ed) {
  return vl_project::tracks::read_chapters(ed.project().scenes.front());
}

TEST_F(ChapterLane, MarkerSizesAndTexts) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(marker_width(60, 100, 100), 20);  // coincident markers
  EXPECT_EQ(marker_width(300, 100, inf), 180);
  EXPECT_EQ(marker_width(60, 100, inf), 84);
  EXPECT_EQ(marker_width(60, 100, 150), 48);
  EXPECT_EQ(chapter_label("  \t"), "Untitled");
  EXPECT_EQ(chapter_label(" Intro"), " Intro");
  EXPECT_EQ(chapter_time_text(125'900, 3'599'000), "02:05");
  EXPECT_EQ(chapter_time_text(125'900, 3'600'000), "0:02:05");
  EXPECT_EQ(chapter_time_text(3'723'000, 4'000'000), "1:02:03");
  EXPECT_EQ(chapter_time_text(-5, 1000), "00:00");
}

TEST_F(ChapterLane, TitlesDraftedFromTheWordsSaidThere) {
  using W = vl_engine::captions::CaptionWord;
  const std::vector<W> words{{"early", 700, 0},  {" hello,", 800, 0}, {"world.", 900, 0}, {"and", 1200, 0},
                             {"so", 1300, 0},   {"on...!", 1400, 0},  {"more", 1500, 0}, {"late", 9000, 0}};
  // 200 ms before counts, five words, the trailing marks go.
  EXPECT_EQ(draft_title(words, 1000, 3), "Hello, world. and so on");
  EXPECT_EQ(draft_title(words, 9000, 3), "Late");
  EXPECT_EQ(draft_title(words, 1700, 3), "More late");  // 9000 < 1700 + 8000
  // The window's edges: 200 ms before counts, exactly 8 s after does not.
  EXPECT_EQ(draft_title(std::vector<W>{{"edge", 800, 0}}, 1000, 3), "Edge");
  EXPECT_EQ(draft_title(std::vector<W>{{"edge", 9000, 0}}, 1000, 3), "Chapter 3");
  EXPECT_EQ(draft_title(words, std::nullopt, 3), "Chapter 3");
  EXPECT_EQ(draft_title(std::vector<W>{{"\u00E9t\u00E9", 0, 0}}, 0, 1), "\u00E9t\u00E9");
  EXPECT_EQ(draft_title(std::vector<W>{{"...", 0, 0}}, 0, 1), "");
}

TEST_F(ChapterLane, DraggingAMarkerOntoATitleCardAndPastTheEnd) {
  testing::TimelineFrames f("chapter-lane-drag", [](Project& p) {
    clip_card_clip(p);
    vl_project::tracks::write_chapters(p.scenes.front(), {chapter("a", 200)});
  });
  ASSERT_TRUE(f.ed.editor);
  f.drag({f.x(200) + 10, kMarkerY}, {f.x(1500) + 10, kMarkerY});
  auto list = chapters_of(*f.ed);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].card, "card");
  EXPECT_EQ(list[0].source_ms, 1000);
  EXPECT_EQ(f.ed->document.selection.chapter, "a");
  EXPECT_EQ(f.ed->sidebar_section, editor::SidebarSection::Chapters);
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);

  // On a card the marker stays at the card's start, so one step of a frame must leave it: here
  // far past the end of the timeline.
  f.press({f.x(1000) + 10, kMarkerY});
  f.move({f.x(3000) + 300, kMarkerY});
  f.move({f.x(3000) + 320, kMarkerY});
  f.release();
  list = chapters_of(*f.ed);
  EXPECT_FALSE(list[0].card);
  EXPECT_EQ(list[0].source_ms, 1999);  // timeline 2999: one before the end
  EXPECT_EQ(f.ed->playhead, 3000);
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 2u);
  f.ed->undo();
  EXPECT_EQ(chapters_of(*f.ed)[0].card, "card");
}

TEST_F(ChapterLane, ADoubleClickAddsATitledChapter) {
  testing::TimelineFrames f("chapter-lane-add", [](Project& p) {
    slices_of(p, {{0, 4000}});
    p.scenes.front().zooms.clear();
    p.scenes.front().masks.clear();
  });
  ASSERT_TRUE(f.ed.editor);
  f.ed->session.captions.words = {{"welcome", 1900, 0}, {"to", 2000, 0}, {"the", 2100, 0},
                                  {"tour", 2200, 0},    {"of", 2300, 0}, {"vorelle.", 2400, 0}};
  f.double_click({f.x(2000), kMarkerY});
  auto list = chapters_of(*f.ed);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].title, "Welcome to the tour of");
  EXPECT_NEAR(list[0].source_ms, 2000, 8);
  EXPECT_EQ(f.ed->document.selection.chapter, list[0].id);
  EXPECT_EQ(f.ed->document.history.undo_steps().size(), 1u);

  // Without words the title counts the stored chapters; "Add chapter here" at the end stays
  // 1 ms inside the timeline.
  f.ed->session.captions.words.clear();
  ASSERT_TRUE(editor::choose(*editor::find_entry(chapter_lane_menu(f.ed->view(), 99'000).entries, "Add chapter here"), f.ed->view()));
  list = chapters_of(*f.ed);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].title, "Chapter 2");
  EXPECT_EQ(list[1].source_ms, 3999);
  EXPECT_FALSE(list[1].card);
}

TEST_F(ChapterLane, ARightClickOpensTheMarkerMenuWithoutSelecting) {
  testing::TimelineFrames f("chapter-lane-menu", [](Project& p) {
    clip_card_clip(p);
    vl_project::tracks::write_chapters(p.scenes.front(), {chapter("a", 500, "   ")});
  });
  ASSERT_TRUE(f.ed.editor);
  f.ed->document.selection.item = editor::selected::Zoom{"some zoom"};
  f.ed->sidebar_section = editor::SidebarSection::Agent;
  f.click({f.x(500) + 10, kMarkerY}, 1);
  EXPECT_FALSE(f.ed->document.selection.chapter);
  const auto target = f.frames.context().context_menu().target();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->kind, "chapter");
  EXPECT_EQ(target->id, "a");
  f.frames.frame();
  auto menu = menu_for(f.ed->view(), *target);
  ASSERT_TRUE(menu);
  EXPECT_EQ(editor::labels(menu->entries), (std::vector<std::string>{"Rename", "Remove chapter"}));
  f.ed->document.selection.drop<editor::selected::Zoom>();
  ASSERT_TRUE(editor::choose(menu->entries[0], f.ed->view()));
  EXPECT_EQ(f.ed->document.selection.chapter, "a");
  EXPECT_EQ(f.ed->sidebar_section, editor::SidebarSection::Chapters);
  EXPECT_TRUE(f.ed->sidebar_open);
  EXPECT_TRUE(f.ed->document.history.undo_steps().empty());
  ASSERT_TRUE(editor::choose(menu->entries[1], f.ed->view()));
  EXPECT_TRUE(chapters_of(*f.ed).empty());
  EXPECT_FALSE(f.ed->document.selection.chapter);

  // The empty lane's menu adds at the time of the right-click.
  f.click({f.x(2500), kMarkerY}, 1);
  EXPECT_NEAR(f.state.menu_time_ms, 2500, 8);
  const auto lane = f.frames.context().context_menu().target();
  ASSERT_TRUE(lane);
  EXPECT_EQ(lane->kind, "chapter-lane");
}

}  // namespace
}  // namespace vorelle::timeline
