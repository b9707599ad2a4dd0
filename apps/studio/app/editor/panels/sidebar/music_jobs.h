#pragma once
// The music section's workers and the polls that take their results every frame, testable
// without drawing. Workers run detached, get copies of their inputs and ask for a repaint after
// each send; no poll ever waits.

#include "app/editor/panels/sidebar/music_panel_state.h"
#include "ui/repaint.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::sidebar {

using Repaint = std::shared_ptr<ui::RepaintSignal>;

// While a search or a job runs the section asks for a frame this often.
inline constexpr std::chrono::milliseconds kBusyRepaint{150};

// Replaces any running search (its reply is lost) with one for `page` of the trimmed query.
void start_search(MusicPanelState& state, const Repaint& repaint, std::uint32_t page);
// One worker for the tracks whose Jamendo cover is neither known nor under way.
void fetch_covers(MusicPanelState& state, const Repaint& repaint, const std::vector<Track>& tracks);
// Rereads the favourites and recent tracks when the library file's stamp changed.
void refresh_library(MusicPanelState& state);
// Start only when no job runs; false otherwise.
bool start_track_download(MusicPanelState& state, const Repaint& repaint, const Track& track,
                          const std::filesystem::path& assets);
bool start_link_import(MusicPanelState& state, const Repaint& repaint, const std::filesystem::path& assets);

// The frame's polls, in this order, whatever tab is shown: the file a finished job put into
// the assets folder, if one did this frame.
std::optional<std::string> poll_music_jobs(MusicPanelState& state, const Repaint& repaint);
void poll_search(MusicPanelState& state, const Repaint& repaint);
void poll_covers(MusicPanelState& state);
std::optional<std::string> poll_job(MusicPanelState& state);
// True while a search or a job runs (the section then asks for a frame after kBusyRepaint).
bool music_busy(const MusicPanelState& state);

// A worker's frame request; a null signal (as in tests) asks nothing.
void ask_repaint(const Repaint& repaint);
// The progress callable of the music downloads: it only asks for a frame, since the panel reads
// the fraction from the shared progress value when it draws.
vl_services::download::Notify repaint_on_progress(Repaint repaint);

// The cover cache: "jamendo" in the program's cache folder.
std::optional<std::filesystem::path> cover_dir();

// The workers' bodies, each on its own thread.
void search_worker(jobs::SharedSender<SearchMsg> tx, std::string query, std::uint32_t page, bool instrumental,
                   bool noncommercial, Repaint repaint);
void cover_worker(jobs::SharedSender<CoverMsg> tx, std::vector<std::pair<std::string, std::string>> covers,
                  std::filesystem::path folder, Repaint repaint);
void track_download_worker(jobs::SharedSender<JobMsg> tx, Track track, std::filesystem::path assets,
                           vl_services::download::SharedProgress progress, Repaint repaint);
void link_import_worker(jobs::SharedSender<JobMsg> tx, std::string link, std::filesystem::path assets,
                        vl_services::download::SharedProgress progress, Repaint repaint);

}  // namespace vorelle::sidebar
