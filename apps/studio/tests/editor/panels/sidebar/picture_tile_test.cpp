// The square picture tile of the background's grids: the middle square of a picture as its
// texture range, the placeholder and hover name of a picture not (yet) shown, and its outlines.
#include "app/editor/panels/sidebar/background_pieces.h"
#include "support/kit_frames.h"
#include "ui/textures.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

namespace vorelle {
namespace {

using testing::KitFrames;
namespace role = widgets::theme::role;

TEST(PictureTile, ATileShowsThePicturesMiddleSquare) {
  struct Case {
    float w, h;
    sidebar::TileUvs uv;
  };
  const Case cases[] = {
      {1600, 900, {{350.0f / 1600, 0}, {1250.0f / 1600, 1}}},
      {900, 1600, {{0, 350.0f / 1600}, {1, 1250.0f / 1600}}},
      {500, 500, {{0, 0}, {1, 1}}},
      {0, 0, {{0, 0}, {1, 1}}},  // an empty picture counts as 1 × 1
  };
  for (const Case& c : cases) {
    const sidebar::TileUvs uv = sidebar::cover_uvs(c.w, c.h);
    EXPECT_FLOAT_EQ(uv.min.x, c.uv.min.x) << c.w << " x " << c.h;
    EXPECT_FLOAT_EQ(uv.min.y, c.uv.min.y) << c.w << " x " << c.h;
    EXPECT_FLOAT_EQ(uv.max.x, c.uv.max.x) << c.w << " x " << c.h;
    EXPECT_FLOAT_EQ(uv.max.y, c.uv.max.y) << c.w << " x " << c.h;
  }
}

TEST(PictureTile, ThePlaceholderAndHoverTextComeFromTheNamesLastPart) {
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"Nature/mountain-lake.jpg", {"mountain", "mountain lake"}},
      {"a.png.jpg", {"a.png.jp", "a"}},
      {"Studio/photo.jpeg", {"photo.jp", "photo.jpeg"}},
      {"bare", {"bare", "bare"}},
      {"Neon/\u00e9t\u00e9-\u00e0-paris.png", {"\u00e9t\u00e9-\u00e0-pa", "\u00e9t\u00e9 \u00e0 paris"}},
  };
  for (const auto& [name, want] : cases) {
    EXPECT_EQ(sidebar::tile_placeholder(name), want.first) << name;
    EXPECT_EQ(sidebar::tile_hover_text(name), want.second) << name;
  }
}

// A tile without its picture drawn with what it painted: the raised square, the name's start
// at 9 points, and the outline of the selected or the hovered tile.
TEST(PictureTile, APictureNotShownPaintsThePlaceholderAndTheOutlines) {
  KitFrames f;
  ui::ImageCache images;  // headless: no picture is ever made
  ui::RecordingPainter rec;
  bool selected = false;
  ui::Response r;
  f.body = [&](ui::Context& ctx) {
    rec.shapes.clear();
    widgets::PaintInto into(rec);
    r = sidebar::background_image_row(ctx, images, std::filesystem::path("/nowhere/mountain-lake.jpg"),
                                      "Nature/mountain-lake.jpg", 60, selected);
  };
  f.frame();
  const widgets::theme::Palette p = widgets::palette();
  ASSERT_FALSE(rec.all<ui::shape::FillRect>().empty());
  const ui::shape::FillRect fill = rec.all<ui::shape::FillRect>().front();
  EXPECT_EQ(fill.rect, r.rect);
  EXPECT_EQ(fill.radius, 9);
  EXPECT_EQ(fill.color, p.colors[role::Raised]);
  ASSERT_EQ(rec.all<ui::shape::Text>().size(), 1u);
  const ui::shape::Text label = rec.all<ui::shape::Text>().front();
  EXPECT_EQ(label.text, "mountain");
  EXPECT_EQ(label.size, 9);
  EXPECT_EQ(label.color, p.colors[role::MutedText]);
  EXPECT_TRUE(rec.all<ui::shape::StrokeRect>().empty()) << "neither hovered nor selected";

  f.frame({ui::ev::PointerMoved{r.rect.center()}});
  f.frame({ui::ev::PointerMoved{r.rect.center()}});
  ASSERT_EQ(rec.all<ui::shape::StrokeRect>().size(), 1u);
  EXPECT_EQ(rec.all<ui::shape::StrokeRect>()[0].rect, r.rect);
  EXPECT_EQ(rec.all<ui::shape::StrokeRect>()[0].width, 1.5f);
  EXPECT_EQ(rec.all<ui::shape::StrokeRect>()[0].color, p.colors[role::MutedText]);

  selected = true;
  f.frame();
  ASSERT_EQ(rec.all<ui::shape::StrokeRect>().size(), 1u) << "the selected outline replaces the hovered one";
  const ui::shape::StrokeRect outline = rec.all<ui::shape::StrokeRect>()[0];
  EXPECT_EQ(outline.rect, (ui::Rect{{r.rect.min.x - 1, r.rect.min.y - 1}, {r.rect.max.x + 1, r.rect.max.y + 1}}));
  EXPECT_EQ(outline.width, 2);
  EXPECT_EQ(outline.color, p.colors[role::Text]);
}

}  // namespace
}  // namespace vorelle
