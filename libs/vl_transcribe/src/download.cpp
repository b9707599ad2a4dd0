/*
 * Tries a list of addresses in order, handing each to the HTTP layer together with the expected
 * SHA-256, until one succeeds. A lock on the destination is held for the whole run. A failed
 * address is logged and its text kept, and the collected texts become one error when the list runs
 * out. A stop request or a failed rename ends the loop at once, since another address would not
 * help with either.
 */
#include "vl_transcribe/download.h"

#include "vl_core/log.h"
#include "vl_http/destination_lock.h"
#include "vl_http/download.h"

#include <stop_token>

namespace vl_transcribe {
namespace {

constexpr std::string_view log_target = "vl_transcribe";

vl_http::DownloadOptions model_download_options(const HttpLimits& limits, std::stop_token stop) {
  vl_http::DownloadOptions o;
  o.http.limits = limits;
  o.http.user_agent.reset();  // model hosts have always been asked without one
  o.http.buffer_bytes = download_buffer_bytes;
  o.http.stop = std::move(stop);
  o.part_name = vl_http::PartName::ReplaceExtension;
  o.progress_step_bytes = progress_step_bytes;
  return o;
}

}  // namespace

// Has to use the same PartName as model_download_options, because the rename error below names the
// partial file through this function.
std::filesystem::path part_path(const std::filesystem::path& destination) {
  return vl_http::part_path(destination, vl_http::PartName::ReplaceExtension);
}

vl::Result<void, Error> download_verified(const std::vector<std::string>& locations,
                                          const std::filesystem::path& destination,
                                          std::string_view expected_sha256, const ByteProgress& progress,
                                          std::stop_token cancel, const HttpLimits& limits) {
  // The lock lives until the function returns, so it covers every address tried. Failing to get it
  // is reported as a cancellation.
  const auto lock = vl_http::DestinationLock::acquire(destination, cancel);
  if (!lock || cancel.stop_requested()) return vl::Err(Error::cancelled());
  const auto options = model_download_options(limits, cancel);

  std::vector<std::string> failures;
  for (const auto& location : locations) {
    if (cancel.stop_requested()) return vl::Err(Error::cancelled());
    vl::log::info(log_target, "downloading " + location);
    auto r = vl_http::download_verified(location, destination, expected_sha256, progress, options);
    if (r) return {};
    const vl_http::Error& e = r.error();
    // The token is checked besides the error code, so a transfer that fails for another reason
    // after a stop request still counts as cancelled and is not tried elsewhere.
    if (e.code == vl_http::ErrorCode::Cancelled || cancel.stop_requested()) return vl::Err(Error::cancelled());
    if (e.code == vl_http::ErrorCode::Rename)
      return vl::Err(Error::wrap("renaming " + part_path(destination).string() + " to " + destination.string(), e.detail));
    std::string failure = location + ": " + e.message;
    vl::log::warn(log_target, failure);
    failures.push_back(std::move(failure));
  }
  std::string joined;
  // Failures "a: x" and "b: y" end up on two lines under the heading, in the order tried.
  for (const auto& f : failures) joined += (joined.empty() ? "" : "\n") + f;
  return vl::Err(Error{"could not download the speech model:\n" + joined, {}});
}

}  // namespace vl_transcribe
