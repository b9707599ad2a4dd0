#pragma once
// The one transfer under the music and photo downloads: a GET read into memory up to a limit,
// with the fraction received stored in a progress cell when the length is known. The callers
// differ only in the settings below and in how they word a failure.

#include "vl_http/request.h"
#include "vl_services/download/files.h"

namespace vl_services::download {

struct BoundedGet {
  std::uint64_t max_bytes = 0;
  long total_seconds = 180;
  bool send_user_agent = true;
  // An announced length over the limit ends the transfer before its body (ErrorCode::Refused).
  bool refuse_long_length = true;
  // An error status ends the transfer before its body: ErrorCode::Refused with the status when
  // answered so here, else libcurl's own failure.
  bool refuse_error_status_here = true;
};

vl::Result<vl_http::Response, vl_http::Error> bounded_get(const std::string& url, const BoundedGet& how,
                                                          ProgressCell* progress, const Notify& notify);

}  // namespace vl_services::download
