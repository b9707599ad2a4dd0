#pragma once
// Plain HTTP GETs of the shell (libcurl over OpenSSL).

#include "vl_core/result.h"

#include <string>

namespace vorelle::app {

// libcurl's process-wide set-up, done once, before the first transfer of any kind.
void init_curl_once();

// The body of a GET as text, within `timeout_s` overall; an error status or a transport
// failure gives the HTTP client's text.
vl::Result<std::string, std::string> http_get_text(const std::string& url, const std::string& user_agent,
                                                   long timeout_s);

}  // namespace vorelle::app
