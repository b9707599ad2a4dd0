/*
 * Prepares a libcurl handle from Options, runs it and turns its failures into Errors. Easy::open
 * sets what requests have in common; the caller then adds method, headers and callbacks through
 * handle() and add_header before perform. The Easy object owns the memory the handle points into,
 * so it has to outlive the transfer.
 */
#include "easy.h"

#include <mutex>

namespace vl_http::detail {

// Threads that arrive together wait until the first has finished the set-up.
void init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

vl::Result<std::unique_ptr<Easy>, Error> Easy::open(const std::string& url, const Options& o) {
  init_once();
  CURL* curl = curl_easy_init();
  if (!curl) {
    const std::string text = "the HTTP client could not start";
    return vl::Err(Error{ErrorCode::CannotStart, text, curl_easy_strerror(CURLE_FAILED_INIT)});
  }
  // Takes ownership at once, so the early return below frees the handle.
  std::unique_ptr<Easy> e(new Easy(curl, o));
  CURL* h = curl;
  char* system_ca = nullptr;
  curl_easy_getinfo(h, CURLINFO_CAINFO, &system_ca);
  auto ca = ca_bundle(system_ca);
  if (!ca) return vl::Err(ca.error());
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, e->error_);
  if (o.user_agent) curl_easy_setopt(h, CURLOPT_USERAGENT, o.user_agent->c_str());
  if (o.redirects) {
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, o.redirects->max);
    if (!o.redirects->protocols.empty()) curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, o.redirects->protocols.c_str());
  }
  if (o.limits.connect_seconds) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, *o.limits.connect_seconds);
  if (o.limits.low_speed) {
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, o.limits.low_speed->bytes_per_second);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, o.limits.low_speed->seconds);
  }
  if (o.limits.total_seconds) curl_easy_setopt(h, CURLOPT_TIMEOUT, *o.limits.total_seconds);
  if (o.buffer_bytes) curl_easy_setopt(h, CURLOPT_BUFFERSIZE, long(o.buffer_bytes));
  // Moved into the object before its address is taken: with CURL_BLOB_NOCOPY libcurl reads these
  // bytes in place during the transfer.
  e->ca_ = std::move(*ca);
  if (!e->ca_.empty()) {
    curl_blob blob{e->ca_.data(), e->ca_.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
  // libcurl's progress callback is off by default; without this line on_tick would not run and a
  // stalled transfer would miss the stop.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Easy::on_tick);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, e.get());
  return e;
}

Easy::~Easy() {
  // The handle goes first because it still refers to the header list.
  curl_easy_cleanup(curl_);
  curl_slist_free_all(headers_);
}

void Easy::add_header(const std::string& line) {
  headers_ = curl_slist_append(headers_, line.c_str());
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
}

CURLcode Easy::perform() { return curl_easy_perform(curl_); }

// Runs while libcurl waits too, so a stop ends a stalled connection at once.
int Easy::on_tick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero result makes libcurl abort the transfer.
  return static_cast<Easy*>(self)->stopped() ? 1 : 0;
}

// Stays 0 when no answer arrived.
long Easy::status() const {
  long status = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// The stop is checked before the code, since a cancel can surface as an abort, a write error or a
// read error. `detail` keeps libcurl's words even then.
Error Easy::failure(CURLcode code) const {
  const std::string text = curl_text(code, error_);
  Error e{stopped() ? ErrorCode::Cancelled : classify(code), text, text, status(), 0, short_text(code)};
  if (e.code == ErrorCode::Cancelled) e.message = "cancelled";
  return e;
}

}  // namespace vl_http::detail
