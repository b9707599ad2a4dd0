/*
 * Checks the inspector for items on layer tracks, such as titles and pictures, and the one for
 * title cards. Plain functions are called directly to see which option a stored value highlights
 * and what a choice writes back. The drawn tests mostly go through a small fixture that opens a
 * project with one track, selects an item and draws it. They then click rows by label and read the
 * item, the selection and the undo history. Choosing what is already highlighted must leave the
 * history untouched.
 */
#include "app/editor/panels/sidebar/item_blocks.h"
#include "app/editor/panels/sidebar/item_inspector.h"
#include "app/editor/panels/sidebar/text_animation.h"
#include "support/layer_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorelle::editor {
namespace {
using namespace testing;
using vl_project::ClipAnim;

// The editor over one layer track with `item` selected and its inspector drawn.
class Inspecting {
 public:
  // If the project does not open, the frames stay empty and opened() is false. Tests must assert
  // opened() before calling editor() or frames(), which dereference without checking.
  Inspecting(const std::string& name, vl_project::Track track, const std::string& item)
      : opened_(open_layers(name, {std::move(track)})) {
    if (!opened_.editor) return;
    opened_->select_layer_item(item);
    frames_.emplace(opened_);
    frames_->frame();
    frames_->frame();
  }
  bool opened() const { return frames_.has_value(); }
  Editor& editor() { return *opened_; }
  EditorFrames& frames() { return *frames_; }

 private:
  // Declared before the frames, which are built from it and must be destroyed first.
  Opened opened_;
  std::optional<EditorFrames> frames_;
};

TEST(LayerInspector, WhatTheRowsShow) {
  // A height highlights a button only when it is near that button's own: 0.51 is near enough to
  // the middle, 0.60 is near none.
  EXPECT_EQ(sidebar::shown_position(0.51), 1u);  // Middle
  EXPECT_EQ(sidebar::shown_position(0.15), 0u);
  EXPECT_FALSE(sidebar::shown_position(0.60));
  // The Placement row has one button for all four corners, so each corner reads as that button's
  // value, "pip-br".
  for (const char* corner : {"pip-tl", "pip-tr", "pip-bl", "pip-br"}) EXPECT_EQ(sidebar::shown_placement(corner), "pip-br");
  EXPECT_EQ(sidebar::shown_placement(std::nullopt), "center");

  const sidebar::ChoiceOption options[] = {{"left", "Left"}, {"center", "Center"}, {"right", "Right"}};
  EXPECT_EQ(sidebar::shown_option(options, "right"), 2u);
  EXPECT_EQ(sidebar::shown_option(options, "Center"), 0u);  // exact values only, else the first

  vl_project::TextStyle s;
  // Choosing an alignment also moves the anchor: right puts x at 0.94, near the edge, and center
  // puts it back at 0.5.
  sidebar::choose_align(s, "right");
  EXPECT_EQ(s.align, "right");
  EXPECT_DOUBLE_EQ(s.position01.x, 0.94);
  sidebar::choose_align(s, "center");
  EXPECT_DOUBLE_EQ(s.position01.x, 0.5);

  auto video = picture_media();
  video.id = "vid";
  video.kind = vl_project::MediaKind::Video;
  const std::vector media{picture_media(), video};
  auto item = picture_item("p", 0, 1000);
  // A still picture or a title can be shown for any time, so the row is offered. A video has a
  // length of its own, and an id missing from the media list is treated the same way.
  EXPECT_TRUE(sidebar::shows_for_offered(item, media));
  item.media = "vid";
  EXPECT_FALSE(sidebar::shows_for_offered(item, media));
  item.media = "unknown";
  EXPECT_FALSE(sidebar::shows_for_offered(item, media));
  EXPECT_TRUE(sidebar::shows_for_offered(title_item("t", 0, 1000, "T"), media));

  // "Shows for" 0.5 s at speed 2 keeps 1000 ms of the item's own media.
  auto fast = picture_item("f", 0, 1000);
  // A start other than 0 shows that the new end is counted from it: 400 + 500 × 2 = 1400.
  fast.source_start_ms = 400;
  fast.speed = 2;
  for (const auto& s2 : sidebar::CLIP_SLIDERS)
    if (s2.label == "Shows for") s2.set(fast, 0.5);
  EXPECT_EQ(fast.source_end_ms, 1400);
}

TEST(LayerInspector, FreePlacementStartsFromTheLastDrawnBoxAndKeepsIt) {
  auto p = picture_item("p", 0, 1000, "center");
  // The box is in output pixels and is stored as fractions of the 1920 by 1080 frame: 480 / 1920 =
  // 0.25, 270 / 1080 = 0.25, 960 / 1920 = 0.5 and 540 / 1080 = 0.5.
  const vl_session::ItemBoxes boxes{{"p", vl::Rect{480, 270, 960, 540}}};
  sidebar::choose_placement(p, "custom", boxes, 1920, 1080);
  ASSERT_TRUE(p.rect01);
  EXPECT_EQ(*p.rect01, (vl_project::Rect{0.25, 0.25, 0.5, 0.5}));
  sidebar::choose_placement(p, "center", boxes, 1920, 1080);
  sidebar::choose_placement(p, "custom", {{"p", vl::Rect{0, 0, 10, 10}}}, 1920, 1080);
  EXPECT_EQ(*p.rect01, (vl_project::Rect{0.25, 0.25, 0.5, 0.5}));  // the first one kept
  // No box is known under this id, so there is nothing to start from and the rectangle stays
  // unset.
  auto undrawn = picture_item("u", 0, 1000);
  sidebar::choose_placement(undrawn, "custom", boxes, 1920, 1080);
  EXPECT_FALSE(undrawn.rect01);
}

TEST(LayerInspector, ATitlesRowsWriteItsStyleAsOneStepEach) {
  Inspecting in("layer-inspector-title", text_track({title_item("t", 0, 3000, "Hello", {0.5, 0.51})}), "t");
  ASSERT_TRUE(in.opened());
  Editor& e = in.editor();
  EditorFrames& f = in.frames();
  ASSERT_TRUE(f.has("inspector Middle"));
  EXPECT_FALSE(f.has("inspector Placement"));
  f.click("inspector Right");
  EXPECT_EQ(item_of(e, "t").text->align, "right");
  EXPECT_DOUBLE_EQ(item_of(e, "t").text->position01.x, 0.94);
  f.click("inspector Bottom");
  EXPECT_DOUBLE_EQ(item_of(e, "t").text->position01.y, 0.82);
  f.click("inspector Bottom");  // highlighted: no choice
  f.click("inspector Bold");
  EXPECT_EQ(item_of(e, "t").text->font, "heavy");
  // Right, Bottom and Bold make one step each; the second click on Bottom adds none. The undo
  // below therefore takes back Bold alone.
  EXPECT_EQ(e.document.history.undo_steps().size(), 3u);
  e.undo();
  EXPECT_EQ(item_of(e, "t").text->font, "sans-serif");
}

TEST(LayerInspector, TenTypedLettersAreOneUndoStep) {
  Inspecting in("layer-inspector-typing", text_track({title_item("t", 0, 3000, "Hi")}), "t");
  ASSERT_TRUE(in.opened());
  Editor& e = in.editor();
  EditorFrames& f = in.frames();
  // Gives the field the keyboard with the caret after "Hi", so the digits that follow are
  // appended.
  f.click("inspector Words");
  for (char32_t c : std::u32string(U"0123456789")) f.frame({ui::ev::Text{c}});
  f.frame();
  EXPECT_EQ(item_of(e, "t").text->content, "Hi0123456789");
  EXPECT_TRUE(e.document.history.undo_steps().empty());  // the spell is still open
  // Leaving the field closes the run of typing, and only then is the single undo step recorded.
  f.click_at(f.control("preview").center());  // elsewhere
  f.frame();
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
  e.undo();
  EXPECT_EQ(item_of(e, "t").text->content, "Hi");
}

TEST(LayerInspector, TheSubtitleTakesALineBreak) {
  Inspecting in("layer-inspector-subtitle", text_track({title_item("t", 0, 3000, "Hi")}), "t");
  ASSERT_TRUE(in.opened());
  Editor& e = in.editor();
  EditorFrames& f = in.frames();
  f.click("inspector Subtitle");
  f.frame({ui::ev::Text{U'a'}});
  // Enter goes into the text as a line break instead of ending the edit.
  f.key(ui::key::Enter);
  f.frame({ui::ev::Text{U'b'}});
  f.frame();
  EXPECT_EQ(item_of(e, "t").text->subtitle, "a\nb");  // the title draws it as two lines
}

TEST(LayerInspector, ACornerPictureShowsTheCornerRowAndAGoneItemIsDeselected) {
  Inspecting in("layer-inspector-picture", overlay_track({picture_item("p", 0, 3000, "pip-tl")}), "p");
  ASSERT_TRUE(in.opened());
  Editor& e = in.editor();
  EditorFrames& f = in.frames();
  ASSERT_TRUE(f.has("inspector Top left"));
  EXPECT_TRUE(f.has("inspector Rounded corners"));
  EXPECT_TRUE(f.has("inspector Shows for"));
  // The button stands for "pip-br" while the picture is at "pip-tl". Were this click taken as a
  // choice, it would move the picture to another corner.
  f.click("inspector Corner");  // already shown: nothing
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  f.click("inspector Bottom right");
  EXPECT_EQ(item_of(e, "p").placement, "pip-br");
  f.click("inspector Full");
  f.frame();
  EXPECT_FALSE(f.has("inspector Rounded corners"));
  EXPECT_EQ(e.document.history.undo_steps().size(), 2u);

  // Empties the tracks directly rather than through an inspector row. The next frame finds the
  // selected item gone and clears the selection.
  vl_project::tracks::write_tracks(e.project().scenes.front(), {});
  f.frame();
  EXPECT_FALSE(e.document.selection.layer_item());
}

TEST(TextAnimation, OfferedKindsAndTheValueAChoiceStores) {
  const auto values = [](std::string_view id, bool title) {
    std::vector<std::string_view> out;
    for (const auto& k : sidebar::offered_animations(id, title)) out.push_back(k.value);
    return out;
  };
  EXPECT_EQ(values("t-in", true).size(), 10u);
  EXPECT_EQ(values("t-in", true)[3], "words");
  // "words" is offered only to a title coming in, so the other lists are one shorter. The id is
  // judged by its ending: "in" alone gets ten kinds further down, while "n" gets nine.
  for (const auto& [id, title] : {std::pair{"t-out", true}, {"p-in", false}, {"p-out", false}, {"n", true}}) {
    const auto v = values(id, title);
    EXPECT_EQ(v.size(), 9u) << id;
    EXPECT_EQ(std::count(v.begin(), v.end(), "words"), 0) << id;
  }
  EXPECT_EQ(values("in", true).size(), 10u);

  EXPECT_EQ(sidebar::animation_label(std::nullopt), "None");
  EXPECT_EQ(sidebar::animation_label(ClipAnim{"words", 450}), "Words");
  // A stored kind that is not on offer reads as None.
  EXPECT_EQ(sidebar::animation_label(ClipAnim{"spin", 450}), "None");

  // The result has two layers. An empty outer value means nothing changes, and an empty inner one
  // means the animation is removed. A first animation gets 450 ms, while a change of kind keeps
  // the length already set, here 800.
  const auto fade = sidebar::choose_animation(std::nullopt, "fade");
  ASSERT_TRUE(fade && *fade);
  EXPECT_EQ(**fade, (ClipAnim{"fade", 450}));
  const auto zoom = sidebar::choose_animation(ClipAnim{"rise", 800}, "zoom");
  ASSERT_TRUE(zoom && *zoom);
  EXPECT_EQ(**zoom, (ClipAnim{"zoom", 800}));
  EXPECT_FALSE(sidebar::choose_animation(ClipAnim{"rise", 800}, "rise"));  // the ticked row
  EXPECT_FALSE(sidebar::choose_animation(std::nullopt, "none"));
  // Though "spin" is labelled None, choosing "none" still removes it, because the choice is
  // compared with the stored value and not with the label.
  const auto removed = sidebar::choose_animation(ClipAnim{"spin", 450}, "none");
  ASSERT_TRUE(removed);
  EXPECT_FALSE(*removed);
}

TEST(CardInspector, FillRowAndTheVideosBackground) {
  EXPECT_EQ(sidebar::shown_card_fill(std::nullopt), 3u);
  EXPECT_EQ(sidebar::shown_card_fill("#ffffff"), 2u);
  EXPECT_EQ(sidebar::shown_card_fill("#FFFFFF"), 0u);  // Night for any other value
  EXPECT_EQ(sidebar::shown_card_fill("#123456"), 0u);
  vl_project::Background bg;
  bg.type = "color";
  bg.color = "#ffffff";
  // This comparison ignores letter case, unlike the fill row above, but it holds only for a
  // background of type "color".
  EXPECT_TRUE(sidebar::fill_matches_background("#FFFFFF", bg));
  bg.type = "gradient";
  EXPECT_FALSE(sidebar::fill_matches_background("#ffffff", bg));
}

TEST(CardInspector, ResetLengthFillAndUseBehindTheVideo) {
  auto later = title_item("later", 8000, 9000, "Later");
  Opened o = open_layers("card-inspector", {text_track({later})}, [](vl_project::Project& p) {
    // The card sits on the middle slice, which has no source of its own. It runs from 3000 to
    // 8000, just where the title starts.
    slices_of(p, {{0, 3000}, {0, 0}, {0, 3000}});
    p.scenes.front().slices[1].card = vl_project::Card{5000, "#0f1220"};
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.select_clip(1);
  EditorFrames f(o);
  f.frame();
  f.frame();
  f.click("inspector Length Reset");
  EXPECT_EQ(e.project().scenes.front().slices[1].card->duration_ms, 3000);
  EXPECT_EQ(item_of(e, "later").output_start_ms, 6000);  // 2 s earlier
  // The shorter card and the moved title belong to one step, so an undo can't separate them.
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);

  f.frame();
  f.click("inspector Use behind the whole video");
  EXPECT_EQ(e.project().config.styles.background.type, "color");
  EXPECT_EQ(e.project().config.styles.background.color, "#0f1220");
  EXPECT_EQ(e.status->text, "The video's background now matches the title card");
  f.frame();
  EXPECT_FALSE(f.has("inspector Use behind the whole video"));  // the hint took its place

  f.click("inspector Wallpaper");
  // Wallpaper is stored as no background at all, which is why an empty fill highlights the last
  // button.
  EXPECT_FALSE(e.project().scenes.front().slices[1].card->background);
  EXPECT_EQ(e.document.history.undo_steps().size(), 3u);
}

}  // namespace
}  // namespace vorelle::editor
