#pragma once
// A video file of a project turned into a public link: the backend's share function is told
// about it ("create"), the poster and the video are put to the addresses it returns, the link is
// completed ("complete") and its direct addresses are looked up ("get"). A project has one link,
// whose id follows from the project's id without any network.

#include "vl_core/result.h"
#include "vl_json/value.h"
#include "vl_services/upload_reader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vl_services::share {

struct VideoDetails {
  std::string title;
  std::string description;
  std::vector<std::string> tags;
};

struct VideoInfo {
  std::uint32_t width = 0, height = 0;
  std::uint64_t duration_ms = 0;
  friend bool operator==(const VideoInfo&, const VideoInfo&) = default;
};

struct ShareLink {
  std::string url;                    // the link's page
  std::optional<std::string> video;   // direct addresses, only when they begin with "https://"
  std::optional<std::string> poster;
  friend bool operator==(const ShareLink&, const ShareLink&) = default;
};

// Probes `video` for its facts, then create_share_link. "cancelled" when `cancel` stopped it.
vl::Result<ShareLink, std::string> share_video_file(const std::filesystem::path& package,
                                                    const std::filesystem::path& video, const VideoDetails& details,
                                                    std::stop_token cancel, const UploadProgress& progress);
vl::Result<ShareLink, std::string> create_share_link(const std::filesystem::path& package,
                                                     const std::filesystem::path& video, const VideoDetails& details,
                                                     const VideoInfo& info, std::stop_token cancel,
                                                     const UploadProgress& progress);

// One call of the share function (15 s); a 404 "not found" becomes "That link no longer exists.".
vl::Result<vl_json::Value, std::string> call_share(vl_json::Value body);

// 12 characters of 0-9, A-Z, a-z from the SHA-256 of "vorelle-share/" and the key.
std::string link_id(std::string_view key);
// The web address, "/s/" and link_id(key).
std::string link_url(std::string_view key);

// The create request's body (members in the order the backend reads them).
vl_json::Value create_request(const std::string& device, const std::optional<std::string>& project,
                                       const VideoDetails& details, std::uint64_t bytes, const VideoInfo& info,
                                       std::optional<std::uint64_t> poster_bytes);

// An upload address the video may go to: https, or http on the loopback while the backend
// itself is http on the loopback (a local test backend). Anything else would send it in the clear.
bool upload_address_allowed(std::string_view address, std::string_view backend_base);

}  // namespace vl_services::share
