/*
 * Runs the photo section's network work on worker threads and reports back through message
 * senders. The search and download workers each turn success or failure into one final message,
 * then ask for a frame. Thumbnails go through the shared fetch_pictures, which receives the sender
 * and the repaint request itself.
 */
#include "app/editor/panels/sidebar/photo_jobs.h"

#include "vl_services/backend_call.h"
#include "vl_services/music/record_specs.h"
#include "vl_services/unsplash/photos.h"

namespace vorelle::sidebar::unsplash {

namespace fs = std::filesystem;
namespace download = vl_services::download;

namespace {

constexpr std::uint64_t kThumbnailLimit = 4'194'304;
constexpr std::uint64_t kSearchSeconds = 15;

}  // namespace

vl::Result<vl_services::music::SearchReply<Photo>, std::string> read_search_reply(std::string_view text) {
  auto read = vl_json::read_text<vl_services::music::SearchReply<Photo>>(text);
  if (!read) return vl::Err("unexpected reply: " + read.error().text());
  return std::move(*read);
}

namespace {

vl::Result<vl_services::music::SearchReply<Photo>, std::string> search_page(std::string query, std::uint32_t page) {
  vl_json::Object body;
  body.insert("query", vl_json::Value(std::move(query)));
  body.insert("page", vl_json::Value(page));
  auto text = vl_backend::call_service_text("unsplash", vl_json::Value(std::move(body)), kSearchSeconds);
  // A failed call passes its own error on unchanged; only a reply that cannot be read gets the
  // "unexpected reply: " prefix.
  if (!text) return vl::Err(std::move(text).error());
  return read_search_reply(*text);
}

}  // namespace

void search_worker(jobs::SharedSender<PhotoSearchMsg> tx, std::string query, std::uint32_t page, Repaint repaint) {
  auto reply = search_page(std::move(query), page);
  // The message is sent before the repaint is asked for, so the new frame can find it.
  jobs::send_locked(*tx, reply ? PhotoSearchMsg(std::move(*reply)) : PhotoSearchMsg(std::move(reply).error()));
  ask_repaint(repaint);
}

void fetch_thumbnails_worker(jobs::SharedSender<PictureMsg> tx, fs::path folder, PictureLinks thumbnails,
                             Repaint repaint) {
  // The callable reduces each fetch to true or false, so the reason for a failed thumbnail is
  // dropped here.
  const PictureFetch how{vl_services::unsplash::image_file_name, [](const std::string& link, const fs::path& file) {
                           return static_cast<bool>(
                               vl_services::unsplash::fetch_image(link, file, kThumbnailLimit, nullptr, {}));
                         }};
  fetch_pictures(*tx, thumbnails, folder, how, repaint);
}

void download_photo_worker(jobs::SharedSender<PhotoDownloadMsg> tx, Photo photo, fs::path folder,
                           download::SharedProgress progress, Repaint repaint) {
  // Repaints are requested during the transfer to show progress, and once more below, after the
  // result is sent.
  auto got = vl_services::unsplash::download_photo(photo, folder, progress.get(), repaint_on_progress(repaint));
  jobs::send_locked(*tx, got ? PhotoDownloadMsg(DownloadedPhoto{std::move(got->first), std::move(got->second)})
                             : PhotoDownloadMsg(std::move(got).error()));
  ask_repaint(repaint);
}

}  // namespace vorelle::sidebar::unsplash
