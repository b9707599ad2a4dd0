#pragma once
// Unsplash photos through the backend: the search, the download of a chosen photo with the
// photographer's credit, and image fetches from Unsplash's image host only.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_services/download/files.h"
#include "vl_services/music/photo.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl_services::unsplash {

vl::Result<std::vector<Photo>, std::string> search(std::string_view query);

// The photo and its file name inside `folder` ("unsplash-ID.jpg").
vl::Result<std::pair<Photo, std::string>, std::string> download_photo(const Photo& photo,
                                                                      const std::filesystem::path& folder,
                                                                      download::ProgressCell* progress,
                                                                      const download::Notify& notify);

// Fetches `link` (only on the image host) into `target` through its ".part" file.
vl::Result<void, std::string> fetch_image(const std::string& link, const std::filesystem::path& target,
                                          std::uint64_t max_bytes, download::ProgressCell* progress,
                                          const download::Notify& notify);

// {"image", "id", "author", "authorUrl", "photoUrl", "color"}: what a project keeps of a photo.
vl_json::Value photo_value(const Photo& photo, std::string_view file_name);
// "Photo by NAME (LINK) on Unsplash (LINK)", every link with the referral query.
std::string credit(const vl_json::Value& photo_value);
std::string with_referral(std::string_view link);
// The site's home page, for a photo without a page of its own.
std::string home_page();
// The id's ASCII letters, digits, '-' and '_'.
std::string image_file_name(std::string_view id);
std::optional<std::filesystem::path> cache_dir();

}  // namespace vl_services::unsplash
