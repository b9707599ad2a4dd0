#pragma once
// One libcurl handle set up the way every request of the program is: limits, redirects, user
// agent, the extra CA file, the stop token read in libcurl's progress callback.

#include "vl_core/result.h"
#include "vl_http/error.h"
#include "vl_http/options.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace vl_http::detail {

class Easy {
 public:
  // Fails when libcurl gives no handle or the extra CA file cannot be read.
  static vl::Result<std::unique_ptr<Easy>, Error> open(const std::string& url, const Options& options);
  ~Easy();
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;

  CURL* handle() const { return curl_; }
  void add_header(const std::string& line);
  // Runs the transfer; a failure is worded by `failure`.
  CURLcode perform();
  Error failure(CURLcode code) const;
  bool stopped() const { return stop_.stop_requested(); }
  long status() const;

 private:
  Easy(CURL* curl, const Options& options) : curl_(curl), stop_(options.stop) {}
  static int on_tick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  CURL* curl_;
  std::stop_token stop_;
  std::string ca_;  // kept alive for CURLOPT_CAINFO_BLOB
  curl_slist* headers_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
};

// libcurl's process-wide set-up, exactly once and before the first handle.
void init_once();

// The CA certificates a handle trusts, as PEM: empty (libcurl's own bundle) when
// VL_EXTRA_CA_FILE is unset or empty, else `system_ca_file` (libcurl's default bundle) followed
// by the extra file. A CA blob replaces libcurl's bundle file, so the system one is copied in.
vl::Result<std::string, Error> ca_bundle(const char* system_ca_file);

// libcurl's text for a failure: its error buffer where it wrote one, else the code's own text.
std::string curl_text(CURLcode code, const char* error_buffer);
ErrorCode classify(CURLcode code);
// The failure's short text of Error::short_text; libcurl's own text for a code the table lacks.
std::string short_text(CURLcode code);

}  // namespace vl_http::detail
