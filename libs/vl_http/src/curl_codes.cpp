#include "easy.h"

#include <iterator>

namespace vl_http::detail {
namespace {

struct CodeRow {
  CURLcode curl;
  ErrorCode code;
};
constexpr CodeRow kCodes[] = {
    {CURLE_FAILED_INIT, ErrorCode::CannotStart},
    {CURLE_ABORTED_BY_CALLBACK, ErrorCode::Cancelled},
    {CURLE_COULDNT_RESOLVE_HOST, ErrorCode::Connect},
    {CURLE_COULDNT_RESOLVE_PROXY, ErrorCode::Connect},
    {CURLE_COULDNT_CONNECT, ErrorCode::Connect},
    {CURLE_OPERATION_TIMEDOUT, ErrorCode::Timeout},
    {CURLE_PEER_FAILED_VERIFICATION, ErrorCode::Tls},
    {CURLE_SSL_CONNECT_ERROR, ErrorCode::Tls},
    {CURLE_SSL_CACERT_BADFILE, ErrorCode::Tls},
    {CURLE_SSL_CERTPROBLEM, ErrorCode::Tls},
    {CURLE_HTTP_RETURNED_ERROR, ErrorCode::Status},
    {CURLE_GOT_NOTHING, ErrorCode::Dropped},
    {CURLE_RECV_ERROR, ErrorCode::Dropped},
    {CURLE_SEND_ERROR, ErrorCode::Dropped},
    {CURLE_PARTIAL_FILE, ErrorCode::CutShort},
    {CURLE_WRITE_ERROR, ErrorCode::WriteFile},
    {CURLE_READ_ERROR, ErrorCode::Upload},
};

}  // namespace

ErrorCode classify(CURLcode code) {
  for (const CodeRow& row : kCodes)
    if (row.curl == code) return row.code;
  return ErrorCode::Transport;
}

std::string curl_text(CURLcode code, const char* error_buffer) {
  return error_buffer && error_buffer[0] ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
}

}  // namespace vl_http::detail
