/*
 * Starts the photo panel's three jobs and moves their answers into PanelState. Each start makes a
 * channel, keeps the receiver in the state and gives the sender to a worker; the matching poll
 * reads that receiver on later frames. A search answer also starts the thumbnail job for the
 * photos it brought. Workers get their own copies of the query, photo and paths, and share only
 * the progress cell.
 */
#include "app/editor/panels/sidebar/photo_search.h"

#include "app/editor/panels/sidebar/library_links.h"
#include "app/editor/panels/sidebar/search_pages.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/worker.h"
#include "vl_core/unicode.h"
#include "vl_services/unsplash/photos.h"

#include <unordered_set>

namespace vorelle::sidebar::unsplash {

namespace {

constexpr const char* kNoThread = "Vorelle could not start a photo worker thread";
// A worker that ends without a word (it could not finish) ends its search or download as failed.
constexpr std::string_view kSearchEnded = "the search stopped without an answer. Try again.";
constexpr std::string_view kDownloadEnded = "the download stopped without an answer. Try again.";

void fetch_thumbnails(PanelState& state, const Repaint& repaint, const std::vector<Photo>& photos) {
  const auto folder = vl_services::unsplash::cache_dir();
  if (!folder) return;  // no cache: the tiles keep their placeholders
  std::unordered_set<std::string> known;
  // Photos whose thumbnail already arrived are passed along as known, so that later pages ask only
  // for new ones.
  for (const auto& entry : state.thumbnails) known.insert(entry.first);
  auto [tx, rx] = jobs::job_channel<PictureMsg>();
  state.thumbnail_job.emplace(std::move(rx));  // a running job's thumbnails are lost to this panel
  jobs::spawn_worker("photo thumbnails", kNoThread, fetch_thumbnails_worker, jobs::share_sender(std::move(tx)), *folder,
                     photo_thumb_links(photos, known), repaint);
}

}  // namespace

void start_search(PanelState& state, const Repaint& repaint, std::uint32_t page) {
  auto [tx, rx] = jobs::job_channel<PhotoSearchMsg>();
  state.search.emplace(std::move(rx));  // the running search's reply is never read
  // Must change together with the receiver: poll_search takes this as the page the answer belongs
  // to, and page 1 clears the list.
  state.loading_page = page;
  state.error.reset();
  jobs::spawn_worker("photo search", kNoThread, search_worker, jobs::share_sender(std::move(tx)),
                     std::string(vl::unicode::trim(state.query)), page, repaint);
}

bool start_download(PanelState& state, const Repaint& repaint, const Photo& photo, const std::filesystem::path& assets) {
  if (state.download) return false;
  state.downloading = photo.id;
  // The same cell serves one download after another, so it is reset before the worker starts;
  // otherwise the ring would open at the previous photo's fraction.
  state.progress->store(-1.0f);
  auto [tx, rx] = jobs::job_channel<PhotoDownloadMsg>();
  state.download.emplace(std::move(rx));
  state.error.reset();
  jobs::spawn_worker("photo download", kNoThread, download_photo_worker, jobs::share_sender(std::move(tx)), photo,
                     assets, state.progress, repaint);
  return true;
}

void poll_search(PanelState& state, const Repaint& repaint) {
  // SearchPages refers to the state's own fields, so the answer is written straight into them;
  // only loading_page is copied. The callback sees the photos before they are moved into the list.
  take_search_answer(state.search, kSearchEnded,
                     SearchPages<Photo>{state.photos, state.loading_page, state.current_page, state.total_pages,
                                        state.error},
                     [&](const std::vector<Photo>& photos) { fetch_thumbnails(state, repaint, photos); });
}

void poll_thumbnails(PanelState& state) {
  (void)jobs::poll(state.thumbnail_job, [&](PictureMsg& thumb) {
    state.thumbnails[thumb.first] = std::move(thumb.second);
    return false;
  });
}

std::optional<DownloadedPhoto> poll_download(PanelState& state) {
  std::optional<PhotoDownloadMsg> msg = jobs::answer(state.download, PhotoDownloadMsg(std::string(kDownloadEnded)));
  if (!msg) return std::nullopt;
  // Cleared on success and failure alike, so the tile loses its ring and can be clicked again.
  state.downloading.reset();
  if (auto* text = std::get_if<std::string>(&*msg)) {
    state.error = std::move(*text);
    return std::nullopt;
  }
  return std::get<DownloadedPhoto>(std::move(*msg));
}

// The thumbnail job is left out, so pictures still arriving do not count as busy.
bool photos_busy(const PanelState& state) { return state.search.has_value() || state.download.has_value(); }

}  // namespace vorelle::sidebar::unsplash
