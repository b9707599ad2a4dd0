#pragma once
// Jamendo music through the backend: searches that keep only licences allowing use under a
// video, and track downloads into a project as an MP3 with its credit file.

#include "vl_core/result.h"
#include "vl_services/download/files.h"
#include "vl_services/music/search_reply.h"
#include "vl_services/music/track.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vl_services::music {

// Blocks the calling worker for the backend call.
vl::Result<SearchReply<Track>, std::string> search_jamendo(std::string_view query, std::uint32_t page,
                                                           bool instrumental, bool noncommercial);

// The file name inside `folder` ("jamendo_ID.mp3"); the credit file lands beside it.
vl::Result<std::string, std::string> download_jamendo_track(const Track& track, const std::filesystem::path& folder,
                                                            download::ProgressCell* progress,
                                                            const download::Notify& notify);

// "by-nc" of ".../licenses/BY-NC/3.0/" on the licence host; none without a code.
std::optional<std::string> parse_cc_licence(const std::optional<std::string>& link);
// A licence code with an "nc" part ("by-nc", "by-nc-sa"); false without a code.
bool is_non_commercial(const std::optional<std::string>& licence_link);
std::string decode_html_entities(std::string_view text);
// "https://" and Jamendo's domain or one of its subdomains, exactly.
bool is_jamendo_link(std::string_view link);

}  // namespace vl_services::music
