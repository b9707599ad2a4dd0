#pragma once
// The photo section's workers: a search page through the backend, the thumbnails of a result
// page and the download of a chosen photo. Each runs detached on its own thread with its inputs
// moved in, sends its result, asks for a frame and ends; none can be cancelled, and a send
// whose receiver is gone is dropped quietly.

#include "app/editor/panels/sidebar/picture_fetch.h"
#include "vl_core/result.h"
#include "vl_services/music/photo.h"
#include "vl_services/music/search_reply.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace vorelle::sidebar::unsplash {

using vl_services::music::Photo;
using PhotoSearchMsg = std::variant<vl_services::music::SearchReply<Photo>, std::string>;  // or why it failed
struct DownloadedPhoto {
  Photo photo;
  std::string file_name;  // inside the photo folder
  friend bool operator==(const DownloadedPhoto&, const DownloadedPhoto&) = default;
};
using PhotoDownloadMsg = std::variant<DownloadedPhoto, std::string>;

// The photo download's progress callable: the same frame request as the music downloads'.
using sidebar::repaint_on_progress;

// The reply of the backend's "unsplash" function read from its text, so that a key given twice
// is refused: "unexpected reply: " and the reader's message when it does not fit.
vl::Result<vl_services::music::SearchReply<Photo>, std::string> read_search_reply(std::string_view text);

// `query` is sent as it is given (already trimmed; empty browses the wallpapers).
void search_worker(jobs::SharedSender<PhotoSearchMsg> tx, std::string query, std::uint32_t page, Repaint repaint);
void fetch_thumbnails_worker(jobs::SharedSender<PictureMsg> tx, std::filesystem::path folder, PictureLinks thumbnails,
                             Repaint repaint);
void download_photo_worker(jobs::SharedSender<PhotoDownloadMsg> tx, Photo photo, std::filesystem::path folder,
                           vl_services::download::SharedProgress progress, Repaint repaint);

}  // namespace vorelle::sidebar::unsplash
