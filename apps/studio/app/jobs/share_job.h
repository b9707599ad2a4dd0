#pragma once
// The share job: the body of the "share-link" thread. It uploads the exported file itself when
// that is an H.264 MP4, otherwise first renders an H.264 MP4 of the project into the cache's
// "shares" folder (deleted afterwards), and ends with exactly one Done or Failed.

#include "app/jobs/share.h"

#include <filesystem>
#include <stop_token>

namespace vorelle::jobs::share {

// Sends the progress of `stage` (0 rendering, 1 uploading) and asks for a repaint; a closed
// channel is ignored.
void report_progress(const vl::Channel<ShareMsg>::Sender& tx, std::uint32_t stage, float fraction);

// The render's file: "<nanoseconds since 1970>.mp4" in `folder`.
std::filesystem::path share_render_path(const std::filesystem::path& folder);

void share_job(vl::Channel<ShareMsg>::Sender tx, std::filesystem::path package, ShareDetails details,
               ShareSource source, std::stop_token cancel);

}  // namespace vorelle::jobs::share
