/*
 * Downloads a file into memory under a size limit and reports the fraction received. bounded_get
 * decides in the header callback whether the body is wanted at all, and remembers the announced
 * length there for the progress callback that runs later. get_file uses it with the default
 * settings and turns each failure into a text.
 */
#include "download/bounded_get.h"
#include "vl_services/download/files.h"

#include <algorithm>

namespace vl_services::download {

std::optional<std::uint64_t> parse_content_length(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = std::uint64_t(c - '0');
    // Tests before multiplying, so a number beyond 64 bits gives none instead of wrapping round.
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

std::string too_large_text(std::uint64_t max_bytes) {
  constexpr std::uint64_t kMiB = 1'048'576, kKiB = 1024;
  // The largest unit that divides evenly wins: 2097152 is "2 MB", 2048 is "2 KB", 1500 is "1500
  // bytes". Zero divides by everything, hence the extra tests that leave it as "0 bytes".
  std::string limit = max_bytes % kMiB == 0 && max_bytes > 0   ? std::to_string(max_bytes / kMiB) + " MB"
                      : max_bytes % kKiB == 0 && max_bytes > 0 ? std::to_string(max_bytes / kKiB) + " KB"
                                                               : std::to_string(max_bytes) + " bytes";
  return "that file is too large (over " + limit + ")";
}

vl::Result<vl_http::Response, vl_http::Error> bounded_get(const std::string& url, const BoundedGet& how,
                                                          ProgressCell* progress, const Notify& notify) {
  std::optional<std::uint64_t> length;
  vl_http::Request request;
  request.url = url;
  request.max_body = how.max_bytes;
  // Exactly one side handles an error status: the header callback below or the transfer library.
  request.fail_on_error_status = !how.refuse_error_status_here;
  request.accept_headers = [&](vl_http::Response& answer) {
    if (how.refuse_error_status_here && answer.status >= 400) return false;
    if (auto text = answer.header("Content-Length")) length = parse_content_length(*text);
    if (how.refuse_long_length && length && *length > how.max_bytes) return false;
    // Capped at the limit, because with refuse_long_length off an announced length may exceed it.
    if (length) answer.body.reserve(std::min(*length, how.max_bytes));
    return true;
  };
  request.on_body_progress = [&](std::uint64_t received) {
    // Without a known length there is no fraction to give, and a length of 0 would divide by zero;
    // notify is then not called either.
    if (!progress || !length || *length == 0) return;
    progress->store(float(double(received) / double(*length)), std::memory_order_relaxed);
    if (notify) notify();
  };
  vl_http::Options options;
  if (!how.send_user_agent) options.user_agent.reset();
  options.limits.total_seconds = how.total_seconds;
  options.buffer_bytes = 65'536;
  return vl_http::send(request, options);
}

vl::Result<Downloaded, std::string> get_file(const std::string& url, std::uint64_t max_bytes, ProgressCell* progress,
                                             const Notify& notify) {
  auto answer = bounded_get(url, {.max_bytes = max_bytes}, progress, notify);
  if (!answer) {
    const vl_http::Error& e = answer.error();
    // Must come before the next test: a refusal for size carries the same code, and only the
    // status tells the two apart.
    if (e.code == vl_http::ErrorCode::Refused && e.status >= 400)
      return vl::Err("download failed: the server answered " + std::to_string(e.status));
    if (e.code == vl_http::ErrorCode::Refused || e.code == vl_http::ErrorCode::TooLarge)
      return vl::Err(too_large_text(max_bytes));
    return vl::Err("download failed: " + e.detail);
  }
  return Downloaded{std::move(answer->body), answer->header("Content-Disposition")};
}

}  // namespace vl_services::download
