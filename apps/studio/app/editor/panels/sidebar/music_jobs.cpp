/*
 * Runs the music panel's searches, cover fetches and downloads on worker threads and brings their
 * answers back into the panel's state. A start function opens a channel, keeps the receiver in the
 * state and hands the sender to a worker, which sends its answer and asks for a repaint; the poll
 * functions then read the receivers. Workers are given copies of their inputs and share just the
 * progress cell with the state. A new search replaces the one before it, a second download or
 * import is refused while one is pending, and several cover jobs may run side by side.
 */
#include "app/editor/panels/sidebar/music_jobs.h"

#include "app/editor/panels/sidebar/picture_fetch.h"
#include "app/editor/panels/sidebar/search_pages.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/job.h"
#include "app/jobs/worker.h"
#include "vl_core/known_folders.h"
#include "vl_core/unicode.h"
#include "vl_services/music/jamendo.h"
#include "vl_services/music/library.h"
#include "vl_services/music/link_import.h"

#include <algorithm>

namespace vorelle::sidebar {

namespace fs = std::filesystem;
namespace download = vl_services::download;

namespace {

constexpr std::uint64_t kCoverLimit = 2'097'152;
constexpr const char* kNoThread = "Vorelle could not start a music worker thread";
// A worker that ends without a word (it could not finish) ends its search or job as failed.
constexpr std::string_view kSearchEnded = "The search stopped without an answer. Try again.";
constexpr std::string_view kJobEnded = "The download stopped without an answer. Try again.";

// Success travels as a JobFile and failure as a plain string, which is how poll_job tells them
// apart. The repaint is asked for after the send, so the frame it wakes can find the message.
void send_job_result(jobs::SharedSender<JobMsg>& tx, vl::Result<std::string, std::string> r, const Repaint& repaint) {
  jobs::send_locked(*tx, r ? JobMsg(JobFile{std::move(*r)}) : JobMsg(std::move(r).error()));
  ask_repaint(repaint);
}

// A new job channel and its start, shared by both kinds of music job.
jobs::SharedSender<JobMsg> open_job(MusicPanelState& state, JobMarker marker) {
  auto [tx, rx] = jobs::job_channel<JobMsg>();
  // A filled `state.job` is what makes both start functions refuse another job.
  state.job.emplace(std::move(rx));
  state.job_marker = std::move(marker);
  // The cell is reused from job to job, so the last fraction is wiped before the new worker
  // starts.
  state.progress->store(-1.0f);
  return jobs::share_sender(std::move(tx));
}

}  // namespace

// A null `repaint` is allowed and does nothing.
void ask_repaint(const Repaint& repaint) {
  if (repaint) repaint->request();
}

download::Notify repaint_on_progress(Repaint repaint) {
  return [repaint = std::move(repaint)] { ask_repaint(repaint); };
}

std::optional<fs::path> cover_dir() {
  auto cache = vl::app_cache_dir();
  if (!cache) return std::nullopt;
  return *cache / "jamendo";
}

void search_worker(jobs::SharedSender<SearchMsg> tx, std::string query, std::uint32_t page, bool instrumental,
                   bool noncommercial, Repaint repaint) {
  auto reply = vl_services::music::search_jamendo(query, page, instrumental, noncommercial);
  jobs::send_locked(*tx, reply ? SearchMsg(std::move(*reply)) : SearchMsg(std::move(reply).error()));
  ask_repaint(repaint);
}

void cover_worker(jobs::SharedSender<CoverMsg> tx, std::vector<std::pair<std::string, std::string>> covers,
                  fs::path folder, Repaint repaint) {
  // Nobody reads a cover's fraction: the download only wakes the interface.
  download::ProgressCell unread{-1.0f};
  // A picture counts as fetched when both the download and the write succeed; after a failed
  // download nothing is written.
  const PictureFetch how{download::safe_file_stem, [&](const std::string& link, const fs::path& file) {
                           auto got = download::get_file(link, kCoverLimit, &unread, repaint_on_progress(repaint));
                           return got && download::write_via_part(file, got->body);
                         }};
  fetch_pictures(*tx, covers, folder, how, repaint);
}

// `progress` is taken by value, so the worker holds its own share of the cell while the download
// writes through the raw pointer.
void track_download_worker(jobs::SharedSender<JobMsg> tx, Track track, fs::path assets,
                           download::SharedProgress progress, Repaint repaint) {
  send_job_result(tx, vl_services::music::download_jamendo_track(track, assets, progress.get(), repaint_on_progress(repaint)),
                  repaint);
}

void link_import_worker(jobs::SharedSender<JobMsg> tx, std::string link, fs::path assets,
                        download::SharedProgress progress, Repaint repaint) {
  send_job_result(tx, vl_services::music::import_link(link, assets, progress.get(), repaint_on_progress(repaint)), repaint);
}

// Results already on show are not cleared here. The worker gets its own trimmed copy of the query,
// so further typing does not affect a search under way.
void start_search(MusicPanelState& state, const Repaint& repaint, std::uint32_t page) {
  state.search.reset();  // a running search's reply is lost
  state.search_page = page;
  auto [tx, rx] = jobs::job_channel<SearchMsg>();
  state.search.emplace(std::move(rx));
  state.notice.reset();
  jobs::spawn_worker("music search", kNoThread, search_worker, jobs::share_sender(std::move(tx)),
                    std::string(vl::unicode::trim(state.query)), page, state.instrumental, state.noncommercial, repaint);
}

void fetch_covers(MusicPanelState& state, const Repaint& repaint, const std::vector<Track>& tracks) {
  const auto folder = cover_dir();
  if (!folder) return;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> ids;
  for (const Track& t : tracks) {
    // Two jobs for one id would write its one ".part" file at once.
    if (state.covers.contains(t.id) || state.covers_under_way.contains(t.id)) continue;
    if (!t.image || !vl_services::music::is_jamendo_link(*t.image)) continue;
    // Marked inside the loop, so a track listed twice in `tracks` is fetched once.
    state.covers_under_way.insert(t.id);
    ids.push_back(t.id);
    pairs.emplace_back(t.id, *t.image);
  }
  if (pairs.empty()) return;
  auto [tx, rx] = jobs::job_channel<CoverMsg>();
  // The job remembers its ids so that poll_covers can release those that never got an answer.
  state.cover_jobs.push_back(CoverJob{std::move(rx), std::move(ids)});
  jobs::spawn_worker("music covers", kNoThread, cover_worker, jobs::share_sender(std::move(tx)), std::move(pairs),
                    *folder, repaint);
}

void refresh_library(MusicPanelState& state) {
  // The stamp is read before the load: a write that lands in between changes it again, and the
  // next call reloads instead of missing the change.
  const auto stamp = vl_services::music::library_modified();
  if (state.library_stamp && *state.library_stamp == stamp) return;
  state.library_stamp = stamp;
  auto library = vl_services::music::Library::load();
  state.favorites = std::move(library.favorites);
  state.recent = std::move(library.recent);
}

bool start_track_download(MusicPanelState& state, const Repaint& repaint, const Track& track, const fs::path& assets) {
  if (state.job) return false;
  // Kept for poll_job, which adds the track to the recent list once the download has succeeded.
  state.downloading = track;
  auto tx = open_job(state, track.id);
  state.notice.reset();
  jobs::spawn_worker("music download", kNoThread, track_download_worker, std::move(tx), track, assets, state.progress,
                    repaint);
  return true;
}

// The link text stays in the box while the import runs; poll_job clears it on success, so a failed
// link can be corrected and tried again.
bool start_link_import(MusicPanelState& state, const Repaint& repaint, const fs::path& assets) {
  if (state.job) return false;
  auto tx = open_job(state, LinkImport{});
  jobs::spawn_worker("music link", kNoThread, link_import_worker, std::move(tx),
                    std::string(vl::unicode::trim(state.link_text)), assets, state.progress, repaint);
  state.link_error.reset();
  return true;
}

// Tracks handed over with an answer go straight to fetch_covers, which skips covers already held
// or on their way.
void poll_search(MusicPanelState& state, const Repaint& repaint) {
  take_search_answer(state.search, kSearchEnded,
                     SearchPages<Track>{state.results, state.search_page, state.loaded_page, state.total_pages,
                                        state.notice},
                     [&](const std::vector<Track>& tracks) { fetch_covers(state, repaint, tracks); });
}

// A job is dropped once its channel has closed. With ids a, b, c where b failed, a and c are moved
// into `covers` and the close releases all three, leaving b free for another try.
void poll_covers(MusicPanelState& state) {
  std::erase_if(state.cover_jobs, [&](CoverJob& job) {
    const jobs::Polled polled = jobs::poll(job.receiver, [&](CoverMsg& cover) {
      state.covers_under_way.erase(cover.first);
      state.covers[cover.first] = std::move(cover.second);
      return false;
    });
    if (!polled.closed) return false;
    // The ids it skipped (a failed download) may be tried again by a later search.
    for (const std::string& id : job.ids) state.covers_under_way.erase(id);
    return true;
  });
}

// Gives the file name of a finished job; nothing means either that no answer has come yet or that
// the job failed and its message was put in the state.
std::optional<std::string> poll_job(MusicPanelState& state) {
  std::optional<JobMsg> msg = jobs::answer(state.job, JobMsg(std::string(kJobEnded)));
  if (!msg) return std::nullopt;
  // Read before the marker is cleared, since it decides where an error goes: `link_error` for an
  // import, `notice` for a track.
  const bool was_link = std::holds_alternative<LinkImport>(state.job_marker);
  state.job_marker = std::monostate{};
  std::optional<Track> track = std::exchange(state.downloading, std::nullopt);
  if (auto* text = std::get_if<std::string>(&*msg)) {
    (was_link ? state.link_error : state.notice) = std::move(*text);
    return std::nullopt;
  }
  if (was_link) {
    state.link_text.clear();
  } else if (track) {
    vl_services::music::Library library;
    library.add_recent(*track);
    state.recent = library.recent;
  }
  return std::get<JobFile>(*msg).name;
}

// The search is polled first, so cover jobs it starts are already in the list when poll_covers
// runs.
std::optional<std::string> poll_music_jobs(MusicPanelState& state, const Repaint& repaint) {
  poll_search(state, repaint);
  poll_covers(state);
  return poll_job(state);
}

// Cover jobs do not count as busy.
bool music_busy(const MusicPanelState& state) { return state.search.has_value() || state.job.has_value(); }

}  // namespace vorelle::sidebar
