// One music track row on headless frames, its painting recorded: the in-use and downloading
// states, the hearts, the duration and the Jamendo page button, and the clicks it reports.
#include "app/editor/panels/sidebar/music_track_row.h"
#include "support/kit_frames.h"
#include "ui/textures.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

namespace vorelle::sidebar::music {
namespace {

namespace role = widgets::theme::role;
using vl_services::music::Track;
using vl_services::music::TrackKind;

// The texts expected below derive from these values: 187 seconds is 3 * 60 + 7, shown as "3:07",
// and the by/3.0 link is shown as "CC BY 3.0".
Track jamendo_track() {
  Track t;
  t.id = "77";
  t.name = "Rain";
  t.artist = "Ann";
  t.duration = 187;
  t.license_url = "https://creativecommons.org/licenses/by/3.0/";
  return t;
}

// An empty `progress` during a download means the amount is not known, and the row then shows no
// percentage.
TrackRowState row_state(bool in_use, bool downloading, std::optional<float> progress, bool favourite) {
  TrackRowState s;
  s.in_use = in_use;
  s.downloading = downloading;
  s.progress = progress;
  s.favourite = favourite;
  return s;
}

struct RowFrames {
  vorelle::testing::KitFrames f;
  ui::ImageCache images;
  Track track;
  TrackRowState state;
  // `last` is overwritten each frame, while `seen` gathers the clicks of all frames, as a click
  // may be reported in just one of those a click takes. `seen` is never cleared.
  TrackRowClicks last, seen;
  ui::RecordingPainter rec;
  explicit RowFrames(Track t, TrackRowState s = {}) : track(std::move(t)), state(std::move(s)) {
    f.body = [this](ui::Context& ctx) {
      // Without this, shapes of earlier frames would stay in `rec`, and a check that something is
      // not painted could fail on an old one.
      rec.shapes.clear();
      widgets::PaintInto into(rec);
      last = track_row(ctx, images, track, state);
      seen.heart |= last.heart;
      seen.page |= last.page;
      seen.row |= last.row;
    };
    f.frame();
    f.frame();
  }
  // Without a colour, the text matches in whichever colour it was painted.
  bool painted_text(std::string_view text, std::optional<ui::Rgba> color = std::nullopt) const {
    for (const auto& t : rec.all<ui::shape::Text>())
      if (t.text == text && (!color || t.color == *color)) return true;
    return false;
  }
  // The rectangle must match exactly, so callers pass the one the row itself reported.
  bool filled(ui::Rect r, ui::Rgba color) const {
    for (const auto& s : rec.all<ui::shape::FillRect>())
      if (s.rect == r && s.color == color) return true;
    return false;
  }
};

TEST(TrackRow, ARowInUseShowsItselfWithoutThePointerAndNamesItsLicence) {
  const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
  RowFrames r(jamendo_track(), row_state(true, false, std::nullopt, false));
  EXPECT_EQ(r.last.row_rect.height(), kTrackRowHeight);
  EXPECT_TRUE(r.filled(r.last.row_rect, p.colors[role::HoverBg]));
  EXPECT_TRUE(r.painted_text("Rain", p.colors[role::Accent]));
  EXPECT_TRUE(r.painted_text("Ann \u00b7 CC BY 3.0"));
  EXPECT_TRUE(r.painted_text("3:07"));
  EXPECT_FALSE(r.filled(r.last.row_rect, p.colors[role::Raised])) << "no hover background";
}

TEST(TrackRow, ADownloadShowsItsProgressInPlaceOfTheArtist) {
  RowFrames turning(jamendo_track(), row_state(false, true, std::nullopt, false));
  EXPECT_TRUE(turning.painted_text("Downloading\u2026"));
  EXPECT_FALSE(turning.painted_text("Ann \u00b7 CC BY 3.0"));
  // 0.424 is shown as 42 in two places: the line of text has a space before the sign, the ring's
  // label has none.
  RowFrames known(jamendo_track(), row_state(false, true, 0.424f, false));
  EXPECT_TRUE(known.painted_text("Downloading\u2026 42 %"));
  EXPECT_TRUE(known.painted_text("42%")) << "the ring's label";
}

TEST(TrackRow, ButtonsSitAtTheRightAndReportTheirOwnClicks) {
  Track own = jamendo_track();
  own.kind = TrackKind::Own;
  // A duration of 0 stands for unknown, so no "0:00" may appear.
  own.duration = 0;
  RowFrames o(own);
  EXPECT_EQ(o.last.page_rect.width(), 0) << "only Jamendo tracks have a page button";
  EXPECT_FLOAT_EQ(o.last.heart_rect.max.x, o.last.row_rect.max.x - 4);
  EXPECT_FALSE(o.painted_text("0:00"));

  // With a page button, the heart moves left: the page button ends 4 from the row's edge, and the
  // heart ends 2 before it.
  RowFrames j(jamendo_track());
  EXPECT_FLOAT_EQ(j.last.page_rect.max.x, j.last.row_rect.max.x - 4);
  EXPECT_FLOAT_EQ(j.last.heart_rect.max.x, j.last.page_rect.min.x - 2);
  j.f.click(j.last.heart_rect.center());
  EXPECT_TRUE(j.seen.heart);
  EXPECT_FALSE(j.seen.row);
  j.f.click(j.last.page_rect.center());
  EXPECT_TRUE(j.seen.page);
  EXPECT_FALSE(j.seen.row);
  // The row is clicked last because `seen.row` stays true once set, which would break the two
  // checks above that a button's click is not also the row's.
  j.f.click(j.last.row_rect.center());
  EXPECT_TRUE(j.seen.row);
}

TEST(TrackRow, AFavouriteShowsItsHeartUnhoveredAndOthersOnlyOnHover) {
  // The outlines painted inside the heart's button.
  const auto hearts = [](const RowFrames& r) {
    std::size_t n = 0;
    // A path counts when its first point lies in the button's rectangle, which is reported even
    // when no heart is painted. Empty paths are skipped, as they have no first point.
    for (const auto& path : r.rec.all<ui::shape::Path>())
      if (!path.points.empty() && r.last.heart_rect.contains(path.points.front())) ++n;
    return n;
  };
  RowFrames plain(jamendo_track());
  RowFrames favourite(jamendo_track(), row_state(false, false, std::nullopt, true));
  EXPECT_EQ(hearts(plain), 0u);
  EXPECT_GT(hearts(favourite), 0u);
  // The pointer rests on the row's centre, not on the heart, so hovering the row anywhere in its
  // middle has to be enough to show it.
  plain.f.frame({ui::ev::PointerMoved{plain.last.row_rect.center()}});
  plain.f.frame({ui::ev::PointerMoved{plain.last.row_rect.center()}});
  EXPECT_GT(hearts(plain), 0u);
}

}  // namespace
}  // namespace vorelle::sidebar::music
