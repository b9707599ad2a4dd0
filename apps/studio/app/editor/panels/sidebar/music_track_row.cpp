/*
 * Lays out, draws and hit-tests one track row, and writes the short texts that go with it.
 * track_row first reserves the row and senses its buttons, because the background, the cover and
 * the heart depend on whether any of them is hovered; painting follows. The cover and the buttons
 * take fixed widths at the two ends, and the texts share what remains between them. The row
 * changes no state of its own: the caller passes in a TrackRowState and acts on the returned
 * clicks and rectangles.
 */
#include "app/editor/panels/sidebar/music_track_row.h"

#include "app/editor/panels/sidebar/progress_ring.h"
#include "ui/textures.h"
#include "vl_services/music/credit.h"
#include "widgets/area.h"
#include "widgets/icon.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorelle::sidebar::music {

namespace role = widgets::theme::role;
using vl_services::music::Track;

namespace {

constexpr float kButton = 24, kCover = 40, kCoverInset = 6, kTextGap = 12, kDurationGap = 6, kDurationMax = 60;
constexpr float kNameSize = 14, kLineSize = 12.5f, kLineGap = 2;

ui::Rect square(ui::Vec2 c, float side) { return {{c.x - side / 2, c.y - side / 2}, {c.x + side / 2, c.y + side / 2}}; }

// Builds a temporary credit just to reuse the common label; the page link is left empty as it is
// not needed for that.
std::optional<std::string> licence_of(const Track& track) {
  return vl_services::music::licence_label({track.name, track.artist, std::nullopt, track.license_url});
}

// Measures with the size the text will be drawn in; another size would shorten too early or let
// the text run over its room.
widgets::FittedLabel fitted(ui::Painter& pt, float size, std::string_view text, float room) {
  return widgets::fit_label(text, room, [&](std::string_view s) { return pt.measure_text(size, s).x; });
}

// The cover picture, or a speaker in its place, under the row's state: the download's ring,
// the waveform of the track in use, or Play while hovered.
void paint_cover(ui::Context& ctx, ui::ImageCache& images, ui::Painter& pt, const widgets::theme::Palette& p,
                 ui::Rect cover, const TrackRowState& state, bool hovered) {
  const std::optional<ui::Texture> picture = state.cover ? images.file(*state.cover) : std::nullopt;
  // The picture goes straight to the ImGui draw list, past the painter, so whether the painter
  // paints at all has to be asked here. The other branch draws through the painter and needs no
  // such test.
  if (picture && pt.paints()) {
    ImGui::GetWindowDrawList()->AddImageRounded(picture->id, ImVec2(cover.min.x, cover.min.y),
                                                ImVec2(cover.max.x, cover.max.y), ImVec2(0, 0), ImVec2(1, 1),
                                                IM_COL32_WHITE, 4);
  } else {
    pt.fill_rect(cover, 4, p.colors[role::Raised]);
    widgets::paint_icon(pt, square(cover.center(), 22), widgets::Icon::Speaker, p.colors[role::FaintText]);
  }
  // The order sets the priority: a download hides the in-use mark, and the in-use mark hides Play,
  // as a click on the track in use does nothing.
  if (state.downloading) {
    // Without a known fraction the ring spins, and the 0 passed along only fills the parameter.
    progress_ring(ctx, cover, state.progress ? RingMode::Fraction : RingMode::Spinning, state.progress.value_or(0));
  } else if (state.in_use) {
    pt.fill_rect(cover, 4, {0, 0, 0, 120});
    widgets::paint_icon(pt, square(cover.center(), 24), widgets::Icon::Waveform, p.colors[role::Accent]);
  } else if (hovered) {
    pt.fill_rect(cover, 4, {0, 0, 0, 140});
    widgets::paint_icon(pt, square(cover.center(), 24), widgets::Icon::Play, ui::kOpaqueWhite);
  }
}

// A filled heart on a favourite, an outline one while the row is hovered.
void paint_heart(ui::Painter& pt, const widgets::theme::Palette& p, ui::Rect heart_rect, const ui::Response& heart,
                 bool favourite, bool hovered) {
  // `hovered` covers the whole row and brings up the outline; the heart's own hover only makes it
  // brighter.
  if (favourite)
    widgets::paint_icon(pt, square(heart_rect.center(), 14), widgets::Icon::HeartFilled, p.colors[role::Accent]);
  else if (hovered)
    widgets::paint_icon(pt, square(heart_rect.center(), 14), widgets::Icon::Heart,
                        p.colors[heart.hovered ? role::Text : role::FaintText]);
  widgets::hover_text(heart, favourite ? "Remove from favorites" : "Add to favorites");
}

// The room for the texts, from the end of the cover's gap to the buttons.
struct TextRoom {
  float left, right;
};

// The duration right-aligned before the buttons, then the name and the second line fitted in the
// room left of it; the full credit shows over a row that shortened either, unless a button is hovered.
void paint_texts(ui::Painter& pt, const widgets::theme::Palette& p, const Track& track, const TrackRowState& state,
                 TextRoom span, float cy, const ui::Response& row, bool credit_may_show) {
  const std::string duration = track_duration(track.duration);
  // Moves left as the duration takes its space. With the buttons starting at 300 this is 294, and
  // a duration 30 wide brings it to 264; without a duration the names gain that space.
  float duration_left = span.right - kDurationGap;
  if (!duration.empty()) {
    const widgets::FittedLabel d = fitted(pt, kLineSize, duration, kDurationMax);
    // Measured again after fitting, since a shortened duration is narrower and must still end at
    // the right edge.
    const ui::Vec2 ds = pt.measure_text(kLineSize, d.text);
    duration_left -= ds.x;
    pt.text({duration_left, cy - ds.y / 2}, kLineSize, p.colors[role::MutedText], d.text);
  }
  const float text_left = span.left;
  // Continuing with 264 and texts from 60, the room is 264 - 12 - 60 = 192. The lower bound of 1
  // keeps `room - 1` from going negative in a very narrow panel.
  const float room = std::max(1.0f, duration_left - kTextGap - text_left);
  const std::string second = state.downloading ? downloading_text(state.progress) : track_second_line(track);
  const widgets::FittedLabel name = fitted(pt, kNameSize, track.name, room - 1);
  const widgets::FittedLabel line = fitted(pt, kLineSize, second, room - 1);
  const float name_h = pt.measure_text(kNameSize, name.text).y, line_h = pt.measure_text(kLineSize, line.text).y;
  // Centres the two lines as one block: heights of 14 and 12 with the gap of 2 make 28, so the
  // name starts 14 above the row's middle.
  const float top = cy - (name_h + kLineGap + line_h) / 2;
  pt.text({text_left, top}, kNameSize, p.colors[state.in_use ? role::Accent : role::Text], name.text);
  pt.text({text_left, top + name_h + kLineGap}, kLineSize, p.colors[role::MutedText], line.text);
  // Held back while a button is hovered, so that the credit does not compete with the button's own
  // hint.
  if ((name.shortened || line.shortened) && credit_may_show) {
    const auto licence = licence_of(track);
    widgets::hover_text(row, "\"" + track.name + "\" by " + track.artist + (licence ? " \u00b7 " + *licence : ""));
  }
}

}  // namespace

std::string track_duration(std::uint32_t seconds) {
  // Zero stands for an unknown length and gives an empty text, which paint_texts takes as no
  // duration at all.
  if (seconds == 0) return {};
  char text[32];
  // Minutes are not split into hours: 125 seconds give "2:05" and 3725 give "62:05". The largest
  // 32-bit value needs 11 characters, well within the buffer.
  std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
  return text;
}

std::string downloading_text(std::optional<float> progress) {
  if (!progress) return "Downloading\u2026";
  // Rounds to the nearest whole percent, so 0.456 shows as 46; anything above 1 shows as 100.
  return "Downloading\u2026 " + std::to_string(static_cast<int>(std::lround(std::min(*progress, 1.0f) * 100))) + " %";
}

std::string track_second_line(const Track& track) {
  const auto licence = licence_of(track);
  return licence ? track.artist + " \u00b7 " + *licence : track.artist;
}

TrackRowClicks track_row(ui::Context& ctx, ui::ImageCache& images, const Track& track, const TrackRowState& state) {
  const widgets::theme::Palette p = widgets::palette();
  // The separator keeps the pairs "a", "bc" and "ab", "c" from giving the same text. Adding the
  // download also tells tracks with equal or empty ids apart.
  const std::uint32_t id = widgets::id_from("track-row", track.id + "\x1f" + track.download);
  const ui::Response row = widgets::allocate(ctx, {ImGui::GetContentRegionAvail().x, kTrackRowHeight}, id);
  const ui::Rect r = row.rect;
  const float cy = r.center().y;
  const bool jamendo = track.kind == vl_services::music::TrackKind::Jamendo;

  // The buttons from the right edge: the page button (Jamendo tracks), then the heart.
  const ui::Rect page_rect = square({r.max.x - 4 - kButton / 2, cy}, kButton);
  // With the row ending at 300 the page button spans 272 to 296 and the heart 246 to 270. Other
  // kinds have no page button, so their heart moves into its place.
  const ui::Rect heart_rect = jamendo ? square({page_rect.min.x - 2 - kButton / 2, cy}, kButton) : page_rect;
  const ui::Response heart = widgets::sense(ctx, heart_rect, widgets::id_from("track-heart", track.id));
  // A default response is neither hovered nor clicked, so the code below needs no special case for
  // rows without the button.
  const ui::Response page = jamendo ? widgets::sense(ctx, page_rect, widgets::id_from("track-page", track.id))
                                    : ui::Response{};
  // Joins the three so that the row keeps its highlight and Play mark while the pointer rests on
  // one of its buttons.
  const bool hovered = row.hovered || heart.hovered || page.hovered;

  ui::Painter& pt = widgets::painter();
  if (state.in_use)
    pt.fill_rect(r, 4, p.colors[role::HoverBg]);
  else if (hovered)
    pt.fill_rect(r, 4, p.colors[role::Raised]);

  const ui::Rect cover{{r.min.x + kCoverInset, cy - kCover / 2}, {r.min.x + kCoverInset + kCover, cy + kCover / 2}};
  paint_cover(ctx, images, pt, p, cover, state, hovered);
  if (jamendo) {
    widgets::paint_icon(pt, square(page_rect.center(), 12), widgets::Icon::OpenExternal,
                        p.colors[page.hovered ? role::Text : role::FaintText]);
    widgets::hover_text(page, "Open on Jamendo");
  }
  paint_heart(pt, p, heart_rect, heart, state.favourite, hovered);
  if (heart.hovered || page.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  // The texts end at the heart's left edge, the leftmost button in both layouts.
  paint_texts(pt, p, track, state, {cover.max.x + kTextGap, heart_rect.min.x}, cy, row,
              !heart.hovered && !page.hovered);

  TrackRowClicks clicks;
  clicks.heart = heart.clicked;
  clicks.page = page.clicked;
  // The buttons lie inside the row's area, so a click on either is taken out here; otherwise
  // opening a page could also choose the track.
  clicks.row = row.clicked && !heart.clicked && !page.clicked;
  clicks.row_rect = r;
  clicks.heart_rect = heart_rect;
  // Stays at its default for other kinds; draw_rows tests the width to see whether there is a page
  // button.
  if (jamendo) clicks.page_rect = page_rect;
  return clicks;
}

}  // namespace vorelle::sidebar::music
