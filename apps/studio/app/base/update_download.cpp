#include "app/base/update.h"

#include "ui/repaint.h"
#include "vl_http/download.h"

namespace vorelle::base {
namespace {

vl_http::DownloadOptions setup_download_options(const Asset& asset) {
  vl_http::DownloadOptions o;
  o.http.user_agent = std::string(kUserAgent);
  // No overall limit; a read that brings nothing for 60 s ends the download.
  o.http.limits = {15, vl_http::LowSpeed{1, 60}, std::nullopt};
  // Redirects may not leave https either.
  o.http.redirects = vl_http::Redirects{10, asset.url.starts_with("https://") ? "https" : "http,https"};
  o.http.buffer_bytes = 262'144;
  o.part_name = vl_http::PartName::AppendSuffix;
  // A failed transfer leaves its ".part"; the next download empties the folder first.
  o.keep_part_after_transfer_failure = true;
  o.check_content_length = false;
  o.progress_at_end = false;
  return o;
}

// The updater's own words for a failure; libcurl's text for the transfer's.
std::string failure_text(const vl_http::Error& e, const std::filesystem::path& destination) {
  using vl_http::ErrorCode;
  switch (e.code) {
    case ErrorCode::CreateFile: return vl_http::part_path(destination, vl_http::PartName::AppendSuffix).string() + ": " + e.detail;
    case ErrorCode::DigestMismatch: return "the download does not match the release's SHA-256";
    case ErrorCode::Rename: return destination.string() + ": " + e.detail;
    case ErrorCode::ExtraCa: return e.message;
    default: return e.detail;
  }
}

}  // namespace

std::optional<std::string> download(Updater& updater, const Asset& asset, const std::filesystem::path& destination,
                                    const std::string& version) {
  if (!acceptable_download_url(asset.url)) return "the release names a download address that is not https";
  auto progress = [&](std::uint64_t received, std::optional<std::uint64_t> length) {
    set_state(updater, state::Downloading{version, received, asset.size ? asset.size : length.value_or(0)});
    ui::request_global_repaint();
  };
  auto r = vl_http::download_verified(asset.url, destination, asset.sha256, progress, setup_download_options(asset));
  if (!r) return failure_text(r.error(), destination);
  return std::nullopt;
}

}  // namespace vorelle::base
