// The chapter lane and the chapter helpers: marker sizes and texts, a title drafted from the
// transcript, and the lane in headless frames (drags onto a title card and past the end, the
// double click that adds a chapter, the menus a right-click opens).
#include "app/editor/chapter_edits.h"
#include "app/editor/editor.h"
#include "app/editor/panels/timeline/chapter_lane.h"
#include "app/editor/panels/timeline/context_menus.h"
#include "app/editor/panels/timeline/lane_menus.h"
#include "app/editor/panels/timeline/lanes_paint.h"
#include "support/timeline_frames.h"
#include "ui/context.h"
#include "vl_project/chapters.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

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

// Six chapters 3 s apart, each on a clip of its own with a cut 0.5 s after it (under its label).
void six_chapters(Project& p) {
  slices_of(p, {{0, 2000}, {2000, 5000}, {5000, 8000}, {8000, 11000}, {11000, 14000}, {14000, 17000}, {17000, 19000}});
  p.scenes.front().zooms.clear();
  p.scenes.front().masks.clear();
  std::vector<vl_project::Chapter> list;
  for (int i = 1; i <= 6; ++i) {
    const std::string id = "c" + std::to_string(i);
    list.push_back(chapter(id.c_str(), 3000.0 * i - 1500, ("Chapter " + std::to_string(i)).c_str()));
  }
  vl_project::tracks::write_chapters(p.scenes.front(), list);
}
constexpr ui::Vec2 kEditorWidth{1240, 220};

// The chapter labels a frame painted, in order: the texts of the lane but the cut markers'.
std::vector<std::string> chapter_labels(const ui::RecordingPainter& rec) {
  std::vector<std::string> out;
  for (const auto& t : rec.all<ui::shape::Text>())
    if (const float mid = t.at.y + t.size / 2; mid > kMarkerY - 11 && mid < kMarkerY + 11 && t.text != "\u2702")
      out.push_back(t.text);
  return out;
}

// Markers of equal room show equal labels at every zoom: all whole, or all cut to the same text
// (the last has more room than the five before it, and leaves the view as they grow).
TEST_F(ChapterLane, EquallySpacedChaptersAreLabelledAlikeAtEveryZoom) {
  testing::TimelineFrames f("chapter-lane-equal-room", six_chapters, kEditorWidth);
  ASSERT_TRUE(f.ed.editor);
  f.ed->document.selection.chapter = "c2";
  std::set<std::string> seen;
  for (float px_per_s = 20.5f; px_per_s < 75; px_per_s += 0.25f) {
    f.state.px_per_s = px_per_s;
    f.state.scroll = 0;
    const std::vector<std::string> labels = chapter_labels(f.painted());
    SCOPED_TRACE(::testing::Message() << px_per_s << " px/s");
    ASSERT_GE(labels.size(), 5u);
    std::set<std::string> alike;
    for (std::size_t i = 0; i < 5; ++i) {
      const std::string whole = "Chapter " + std::to_string(i + 1);
      alike.insert(labels[i] == whole ? "whole" : labels[i]);
    }
    EXPECT_EQ(alike.size(), 1u) << ::testing::PrintToString(labels);
    seen.insert(alike.begin(), alike.end());
  }
  EXPECT_TRUE(seen.contains("whole"));
  EXPECT_GT(seen.size(), 1u) << "no zoom cut the labels";
}

// A chapter's label lies on its own marker, which hides what the clip lane drew under it (the
// marker of the cut half a second later), selected or not.
TEST_F(ChapterLane, NoMarkerShowsOverAChapterLabel) {
  testing::TimelineFrames f("chapter-lane-over-cut", six_chapters, kEditorWidth);
  ASSERT_TRUE(f.ed.editor);
  f.ed->document.selection.chapter = "c2";
  f.state.px_per_s = 60;
  const ui::RecordingPainter rec = f.painted();
  const auto& shapes = rec.shapes;
  int checked = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const auto* label = std::get_if<ui::shape::Text>(&shapes[i]);
    if (!label || !label->text.starts_with("Chapter")) continue;
    ++checked;
    SCOPED_TRACE(label->text);
    const float mid_y = label->at.y + label->size / 2;
    // The marker's box: the last fill before the label that holds its start.
    std::optional<std::size_t> box;
    for (std::size_t j = 0; j < i; ++j)
      if (const auto* r = std::get_if<ui::shape::FillRect>(&shapes[j]);
          r && r->rect.contains({label->at.x + 1, mid_y}))
        box = j;
    ASSERT_TRUE(box);
    const ui::shape::FillRect& marker = std::get<ui::shape::FillRect>(shapes[*box]);
    EXPECT_EQ(marker.color.a, 255) << "what lies under the marker shows through it";
    // Nothing but the label itself is painted over the marker where the label is.
    for (std::size_t j = *box + 1; j < shapes.size(); ++j) {
      if (const auto* c = std::get_if<ui::shape::FillCircle>(&shapes[j])) {
        EXPECT_FALSE(c->centre.x + c->radius > label->at.x && c->centre.x - c->radius < marker.rect.max.x &&
                     c->centre.y + c->radius > marker.rect.min.y && c->centre.y - c->radius < marker.rect.max.y)
            << "a circle at " << c->centre.x << " over the label";
      }
    }
  }
  EXPECT_EQ(checked, 6);
}

// The playhead's line runs under the chapter markers: at every zoom, wherever it stands in a
// marker's label, no stretch of it is drawn across the marker's box, in a frame that paints the
// lanes and in the next one, which shows them as kept.
TEST_F(ChapterLane, ThePlayheadRunsUnderTheChapterLabels) {
  testing::TimelineFrames f("chapter-lane-playhead", six_chapters, kEditorWidth);
  ASSERT_TRUE(f.ed.editor);
  const ui::Rgba playhead = widgets::theme::ACTIVE_PALETTE.read().colors[22];
  const auto boxes_of = [](const ui::RecordingPainter& rec) {
    std::vector<ui::Rect> boxes;
    for (const auto& r : rec.all<ui::shape::FillRect>())
      if (r.rect.min.y == 28 && r.rect.height() == 20) boxes.push_back(r.rect);
    return boxes;
  };
  const auto crossings = [&](const ui::RecordingPainter& rec, const std::vector<ui::Rect>& boxes) {
    std::vector<std::string> out;
    for (const auto& l : rec.all<ui::shape::Line>()) {
      if (!(l.color == playhead) || l.width != 2) continue;
      const float top = std::min(l.a.y, l.b.y), bottom = std::max(l.a.y, l.b.y);
      for (const ui::Rect& b : boxes)
        if (l.a.x + 1 > b.min.x && l.a.x - 1 < b.max.x && top < b.max.y && bottom > b.min.y)
          out.push_back(::testing::PrintToString(std::pair{l.a.x, std::pair{top, bottom}}));
    }
    return out;
  };
  int checked = 0;
  for (const float px_per_s : {20.5f, 33.0f, 47.25f, 60.0f, 74.0f}) {
    for (const int chapter : {1, 3, 5}) {
      for (const float into : {0.0f, 8.0f, 30.0f, 55.0f}) {
        SCOPED_TRACE(::testing::Message() << px_per_s << " px/s, chapter " << chapter << ", " << into << " px in");
        f.state.px_per_s = px_per_s;
        f.state.scroll = 0;
        f.ed->playhead = 3000.0 * chapter - 1500 + into / px_per_s * 1000;
        const ui::RecordingPainter painted = f.painted();
        const std::vector<ui::Rect> boxes = boxes_of(painted);
        ASSERT_GE(boxes.size(), 5u);
        EXPECT_EQ(crossings(painted, boxes), std::vector<std::string>{});
        ui::RecordingPainter kept;
        const auto body = f.frames.body;
        f.frames.body = [&](ui::Context& ctx) {
          widgets::PaintInto into_kept(kept);
          body(ctx);
        };
        f.frames.frame();
        f.frames.body = body;
        ASSERT_TRUE(f.state.lanes_paint && f.state.lanes_paint->replayed);
        EXPECT_EQ(crossings(kept, boxes), std::vector<std::string>{});
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 60);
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
