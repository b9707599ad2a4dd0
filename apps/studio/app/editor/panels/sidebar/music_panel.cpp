/*
 * Draws one frame of the music panel and returns a file name when a finished job or a clicked
 * track supplies one. Worker results are polled before the tab decides what to draw, so a download
 * can complete while another tab shows. The list tabs draw a copy of their tracks, gather the
 * clicks into one set of actions and apply these after the last row. A library track or an own
 * track gives its name in the same frame, while a Jamendo track starts a worker whose file arrives
 * through a later poll.
 */
#include "app/editor/panels/sidebar/music_panel.h"

#include "app/editor/panels/controls.h"
#include "app/editor/panels/sidebar/music_jobs.h"
#include "app/editor/panels/sidebar/music_rows.h"
#include "app/editor/panels/sidebar/music_track_row.h"
#include "vl_core/unicode.h"
#include "vl_services/music/favourite_files.h"
#include "vl_services/music/library.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/system_open.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::sidebar::music {

namespace role = widgets::theme::role;
using vl_services::music::Library;
using vl_services::music::Track;
using vl_services::music::TrackKind;

namespace {

// The clicks of one frame's rows, the later row winning for each action.
struct RowActions {
  std::optional<Track> favourite, page, use;
};

// Turns the shared progress cell into what the rows and the link tab show. A negative value, such
// as the initial -1, means no fraction is known and gives nullopt; 0.4 passes through, and 1.2 is
// capped at 1.
std::optional<float> known_progress(const MusicPanelState& state) {
  const float p = state.progress->load();
  if (p < 0) return std::nullopt;
  return std::min(p, 1.0f);
}

// A track without an id is never a favourite; otherwise two unrelated tracks with empty ids would
// match each other.
bool is_favourite(const MusicPanelState& state, const Track& track) {
  return !track.id.empty() && std::any_of(state.favorites.begin(), state.favorites.end(),
                                          [&](const Track& f) { return f.id == track.id; });
}

void draw_rows(ui::Context& ctx, MusicPanelState& state, ui::ImageCache& images, const std::vector<Track>& tracks,
               const std::optional<std::string>& current_file, RowActions& actions,
               std::map<std::string, ui::Rect>& controls) {
  // Null both when no job runs and during a link import, so only a track download marks a row as
  // downloading.
  const auto* marker = std::get_if<std::string>(&state.job_marker);
  for (const Track& track : tracks) {
    TrackRowState row;
    row.in_use = current_file && vl_services::music::same_file(track, *current_file);
    row.downloading = marker && *marker == track.id;
    // Each row gets the same fraction, because there is one progress cell for the one job; the row
    // reads it only when `downloading` is set.
    row.progress = known_progress(state);
    row.favourite = is_favourite(state, track);
    if (const auto it = state.covers.find(track.id); it != state.covers.end()) row.cover = it->second;
    const TrackRowClicks clicks = track_row(ctx, images, track, row);
    controls["inspector track " + track.id] = clicks.row_rect;
    controls["inspector heart " + track.id] = clicks.heart_rect;
    // Rows without a page button report a rectangle of zero width and get no entry.
    if (clicks.page_rect.width() > 0) controls["inspector page " + track.id] = clicks.page_rect;
    if (clicks.heart) actions.favourite = track;
    if (clicks.page) actions.page = track;
    // Clicks on the track already in use are dropped, and so are clicks while a job runs, since
    // only one job may run at a time.
    if (clicks.row && !row.in_use && !state.job) actions.use = track;
  }
}

void jamendo_controls(ui::Context& ctx, MusicPanelState& state, const Repaint& repaint) {
  bool search = search_row(ctx, state.query);
  widgets::hint_label(ctx, "Free in any video with credit to the artist. Leave it empty for popular tracks.");
  // The setting row stands left of `||` so that it is drawn even when `search` is already true;
  // swapped, the short circuit would make the row vanish for that frame.
  search = widgets::setting_row(ctx, "Instrumental only", "", state.instrumental) || search;
  search = widgets::setting_row(ctx, "Non-commercial too", "Only for videos that earn nothing.", state.noncommercial) ||
           search;
  // A changed query or filter makes the loaded pages stale, so the search begins again at page 1.
  if (search) start_search(state, repaint, 1);
  if (state.notice) widgets::hint_label(ctx, "Jamendo: " + *state.notice);
  if (state.results.empty() && !state.notice)
    widgets::hint_label(ctx, state.search ? "Loading music\u2026" : "No music found.");
}

void link_tab(ui::Context& ctx, MusicPanelState& state, const Repaint& repaint, const std::filesystem::path& assets) {
  // Read before the row is drawn, so an import started in this frame shows its progress line from
  // the next frame on.
  const bool running_at_start = std::holds_alternative<LinkImport>(state.job_marker);
  if (link_row(ctx, !state.job, state.link_text)) {
    // A link of nothing but blanks starts no import, yet still clears the previous error below.
    if (!vl::unicode::trim(state.link_text).empty() && !state.job) start_link_import(state, repaint, assets);
    state.link_error.reset();
  }
  if (running_at_start) widgets::hint_label(ctx, downloading_text(known_progress(state)));
  if (state.link_error) panels::danger_label(*state.link_error);
  widgets::hint_label(ctx,
                      "A direct link to an MP3, M4A, AAC, WAV, OGG, FLAC or AIFF file (Dropbox share links work too). "
                      "Use only music you have the rights to.");
}

void refresh_copy(MusicPanelState& state, const Library& library) {
  state.favorites = library.favorites;
  state.recent = library.recent;
}

}  // namespace

std::optional<std::string> panel(ui::Context& ctx, AudioSectionState& section, ui::ImageCache& images,
                                 const std::filesystem::path& assets, const std::optional<std::string>& current_file,
                                 std::map<std::string, ui::Rect>& controls) {
  MusicPanelState& state = section.music;
  const Repaint repaint = ctx.repaint_signal();
  // Must come before the early returns of the Library and Link tabs, or finished work would wait
  // until a list tab is opened.
  std::optional<std::string> result = poll_music_jobs(state, repaint);
  // Tests the state when called, so calling it at the end of a path also counts the work started
  // in this frame.
  const auto busy_repaint = [&] {
    if (music_busy(state)) ctx.request_repaint_after(kBusyRepaint);
  };

  if (state.source == MusicSource::Library) {
    busy_repaint();
    return result;
  }
  if (state.source == MusicSource::Link) {
    link_tab(ctx, state, repaint, assets);
    busy_repaint();
    return result;
  }

  // Runs once per section, in the first frame that shows one of the list tabs; Library and Link
  // have returned by now and cause no search.
  if (!section.started) {
    section.started = true;
    refresh_library(state);
    // Both lists go into one call because fetch_covers starts one worker per call. The lists must
    // be reread first, or there would be no ids to fetch covers for.
    std::vector<Track> known = state.favorites;
    known.insert(known.end(), state.recent.begin(), state.recent.end());
    fetch_covers(state, repaint, known);
    start_search(state, repaint, 1);
  }
  if (state.source == MusicSource::Jamendo) jamendo_controls(ctx, state, repaint);
  if (state.source == MusicSource::Favorites && state.favorites.empty()) widgets::hint_label(ctx, kNoFavorites);
  if (state.source == MusicSource::Recent && state.recent.empty()) widgets::hint_label(ctx, kNoRecent);
  widgets::space(4);

  // The lists are copied: the actions below change them.
  const std::vector<Track> shown = state.source == MusicSource::Jamendo     ? state.results
                                   : state.source == MusicSource::Favorites ? state.favorites
                                                                            : state.recent;
  RowActions actions;
  draw_rows(ctx, state, images, shown, current_file, actions, controls);

  if (actions.page) widgets::open_external(actions.page->share_url.value_or(std::string(kJamendoHome)));
  if (actions.favourite) {
    // The flip works on a temporary Library built from the panel's lists, and refresh_copy then
    // brings both lists back so the next frame draws the new state.
    Library library{state.favorites, state.recent};
    library.flip_favourite(*actions.favourite);
    refresh_copy(state, library);
  }
  if (actions.use) {
    switch (actions.use->kind) {
      // For a library track `download` holds the catalogue path, which is returned as it is, with
      // nothing copied into the assets folder.
      case TrackKind::Library: return actions.use->download;
      case TrackKind::Own: {
        // The copy is made here on the interface thread, so its name can be returned at once; a
        // failure leaves its reason in `notice`.
        auto copied = vl_services::music::add_favourite_file(*actions.use, assets);
        if (copied) return *copied;
        state.notice = copied.error();
        break;
      }
      case TrackKind::Jamendo:
      case TrackKind::Count: start_track_download(state, repaint, *actions.use, assets); break;
    }
  }

  // With page 2 of 3 loaded the button shows and asks for page 3; at 3 of 3 it is gone. A loaded
  // page of 0 means no reply has come yet, and a running search hides the button because another
  // start would replace it.
  if (state.source == MusicSource::Jamendo && !state.search && state.loaded_page != 0 &&
      state.loaded_page < state.total_pages) {
    const ui::Response more = widgets::secondary_button(ctx, "Load more");
    controls["inspector Load more"] = more.rect;
    if (more.clicked) start_search(state, repaint, state.loaded_page + 1);
  }
  busy_repaint();
  return result;
}

}  // namespace vorelle::sidebar::music
