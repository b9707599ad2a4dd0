#pragma once
// The photo panel's jobs started and taken, testable without drawing: the search of a page,
// the thumbnails of the photos a page brought and the download of a picked photo. Each starts a
// detached worker (photo_jobs.h); the polls take what arrived without waiting, once a frame.

#include "app/editor/panels/sidebar/music_jobs.h"
#include "app/editor/panels/sidebar/photo_panel_state.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vorelle::sidebar::unsplash {

// Replaces any running search (its reply is never read) with one for `page` of the trimmed
// query, and clears the error.
void start_search(PanelState& state, const Repaint& repaint, std::uint32_t page);
// Starts the download of `photo` into `assets` unless one runs; false when one does.
bool start_download(PanelState& state, const Repaint& repaint, const Photo& photo, const std::filesystem::path& assets);

// A search's reply: page 1 replaces the list, a later page is appended; the thumbnails of its
// photos not fetched yet are asked for (replacing a running thumbnail job). A failure keeps the
// list and sets the error.
void poll_search(PanelState& state, const Repaint& repaint);
void poll_thumbnails(PanelState& state);
// The photo a finished download put into the assets folder, if one did this frame; a failed
// download sets the error.
std::optional<DownloadedPhoto> poll_download(PanelState& state);
// True while a search or a download runs (the panel then asks for a frame after kBusyRepaint).
bool photos_busy(const PanelState& state);

}  // namespace vorelle::sidebar::unsplash
