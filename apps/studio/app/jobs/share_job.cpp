/*
 * Does the work of one share on its own thread: share_job uploads a given video directly, or has
 * render_and_upload make a temporary one first. Both routes yield an Outcome, which share_job
 * turns into the closing message. Progress travels over the same channel, as stage 0 while
 * rendering and stage 1 while uploading.
 */
#include "app/jobs/share_job.h"

#include "vl_core/known_folders.h"
#include "vl_export/render_video.h"
#include "vl_services/share_link.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace vorelle::jobs::share {
namespace {

using Outcome = vl::Result<vl_services::share::ShareLink, std::string>;

Outcome render_and_upload(const vl::Channel<ShareMsg>::Sender& tx, const std::filesystem::path& package,
                          const vl_services::share::VideoDetails& details, vl_export::ExportSettings settings,
                          std::stop_token cancel, const vl_services::share::UploadProgress& upload,
                          std::vector<std::string>& warnings) {
  const auto cache = vl::user_cache_dir();
  if (!cache) return Outcome(vl::Err(std::string("no cache folder")));
  const std::filesystem::path folder = *cache / "vorelle" / "shares";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Outcome(vl::Err("Could not create " + folder.string() + ": " + ec.message()));
  const std::filesystem::path video = share_render_path(folder);

  // `settings` is a by-value copy, so forcing the codec leaves the caller's settings alone.
  settings.codec = vl_export::ExportCodec::H264;
  auto rendered = vl_export::render_video(package, video, settings, cancel, [&](std::uint64_t done, std::uint64_t total, double) {
    report_progress(tx, 0, float(double(done) / double(total)));
  });
  // This stays the outcome when the render's error mentions "cancelled", or when the stop arrives
  // after the render finished. It reduces longer wordings to the exact text that ShareJobs::step
  // compares with.
  Outcome outcome = vl::Err(std::string("cancelled"));
  if (!rendered) {
    if (rendered.error().find("cancelled") == std::string::npos)
      outcome = vl::Err("Rendering the video failed: " + rendered.error());
  } else if (!cancel.stop_requested()) {
    warnings = rendered->warnings;
    report_progress(tx, 1, 0);
    // Rounded to whole milliseconds, so 1234.6 gives 1235. Negative values become 0, and so does
    // NaN, because std::max keeps its first argument when the comparison is false.
    const double end = std::max(0.0, std::round(rendered->end_ms));
    // As a double this limit is 2^64, and casting a value that large to 64 bits would be
    // undefined, hence the clamp.
    const std::uint64_t ms = end >= 18446744073709551615.0 ? std::numeric_limits<std::uint64_t>::max()
                                                           : static_cast<std::uint64_t>(end);
    outcome = vl_services::share::create_share_link(package, video, details,
                                                    {rendered->width, rendered->height, ms}, cancel, upload);
  }
  // Reached after success, failure and cancellation alike, and only once the upload is done with
  // the file. A failed removal does not change the outcome.
  std::filesystem::remove(video, ec);
  return outcome;
}

}  // namespace

void report_progress(const vl::Channel<ShareMsg>::Sender& tx, std::uint32_t stage, float fraction) {
  tx.send(msg::Progress{stage, fraction});
}

// The time-based name keeps renders that overlap in the shared folder apart; a clock set before
// 1970 is taken as 0.
std::filesystem::path share_render_path(const std::filesystem::path& folder) {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
  return folder / (std::to_string(ns) + ".mp4");
}

void share_job(vl::Channel<ShareMsg>::Sender tx, std::filesystem::path package, ShareDetails d, ShareSource source,
               std::stop_token cancel) {
  const vl_services::share::VideoDetails details{d.title, d.description, d.tags};
  // Holds `tx` by reference, so it must not outlive this call.
  const vl_services::share::UploadProgress upload = [&tx](float f) { report_progress(tx, 1, f); };
  Outcome outcome = vl::Err(std::string());
  std::vector<std::string> warnings;
  if (const auto* existing = std::get_if<ExistingVideo>(&source))
    outcome = vl_services::share::share_video_file(package, existing->path, details, cancel, upload);
  else
    outcome = render_and_upload(tx, package, details, std::get<vl_export::ExportSettings>(source), cancel, upload,
                                warnings);
  if (outcome) tx.send(msg::Done{{outcome->url, outcome->video, outcome->poster}, std::move(warnings)});
  else tx.send(msg::Failed{outcome.error()});
}

}  // namespace vorelle::jobs::share
