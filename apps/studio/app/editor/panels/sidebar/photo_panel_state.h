#pragma once
// What the photo panel keeps while its editor is open: the query, the result pages shown, the
// thumbnails fetched, the one photo downloading with its shared progress and the receivers of
// its three jobs. Only the interface thread touches it; workers reach it through their channels.

#include "app/editor/panels/sidebar/photo_jobs.h"
#include "app/jobs/job.h"
#include "vl_services/download/files.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorelle::sidebar::unsplash {

struct PanelState {
  std::string query;
  std::vector<Photo> photos;  // in arrival order, a photo listed again by a later page twice
  std::uint32_t current_page = 0;  // the last page received; 0 before the first
  std::uint32_t total_pages = 0;
  std::uint32_t loading_page = 0;  // the page the running search asks for
  std::optional<std::string> error;  // of the last failed search or download
  std::optional<std::string> downloading;  // the id of the photo being downloaded
  std::unordered_map<std::string, std::filesystem::path> thumbnails;  // photo id, its thumbnail file
  // −1 while the download knows no size, else the fraction received.
  vl_services::download::SharedProgress progress = std::make_shared<vl_services::download::ProgressCell>(-1.0f);
  jobs::Job<PhotoSearchMsg> search;
  jobs::Job<PictureMsg> thumbnail_job;
  jobs::Job<PhotoDownloadMsg> download;
  bool started = false;  // the first search was started
};

}  // namespace vorelle::sidebar::unsplash
