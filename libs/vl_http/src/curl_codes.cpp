/*
 * Translates a libcurl result code into an ErrorCode and into the words shown to people. One table
 * holds both translations, so the kind and the short text of a failure come from the same row.
 * Easy::failure combines the functions here when it builds an Error.
 */
#include "easy.h"

#include <iterator>

namespace vl_http::detail {
namespace {

// Each failure's kind and its short text (Error::short_text): the words the backend call and
// the share upload put in parentheses.
struct CodeRow {
  CURLcode curl;
  ErrorCode code;
  std::string_view short_text;
};
constexpr std::string_view kNetwork = "Network Error";
// The first matching row wins, so a code belongs here once. CURLE_WRITE_ERROR also arises when a
// write or header callback ends the transfer on purpose, so fetch and send put the reason their
// callback noted over the kind given here.
constexpr CodeRow kCodes[] = {
    {CURLE_FAILED_INIT, ErrorCode::CannotStart, "Client Failed"},
    {CURLE_ABORTED_BY_CALLBACK, ErrorCode::Cancelled, kNetwork},
    {CURLE_COULDNT_RESOLVE_HOST, ErrorCode::Connect, "Dns Failed"},
    {CURLE_COULDNT_RESOLVE_PROXY, ErrorCode::Connect, "Proxy failed to connect"},
    {CURLE_COULDNT_CONNECT, ErrorCode::Connect, "Connection Failed"},
    {CURLE_OPERATION_TIMEDOUT, ErrorCode::Timeout, kNetwork},
    {CURLE_PEER_FAILED_VERIFICATION, ErrorCode::Tls, "Connection Failed"},
    {CURLE_SSL_CONNECT_ERROR, ErrorCode::Tls, "Connection Failed"},
    {CURLE_SSL_CACERT_BADFILE, ErrorCode::Tls, "Connection Failed"},
    {CURLE_SSL_CERTPROBLEM, ErrorCode::Tls, "Connection Failed"},
    {CURLE_HTTP_RETURNED_ERROR, ErrorCode::Status, "Bad Status"},
    {CURLE_GOT_NOTHING, ErrorCode::Dropped, kNetwork},
    {CURLE_RECV_ERROR, ErrorCode::Dropped, kNetwork},
    {CURLE_SEND_ERROR, ErrorCode::Dropped, kNetwork},
    {CURLE_PARTIAL_FILE, ErrorCode::CutShort, kNetwork},
    {CURLE_WRITE_ERROR, ErrorCode::WriteFile, kNetwork},
    {CURLE_READ_ERROR, ErrorCode::Upload, kNetwork},
    {CURLE_URL_MALFORMAT, ErrorCode::Transport, "Bad URL"},
    {CURLE_UNSUPPORTED_PROTOCOL, ErrorCode::Transport, "Unknown Scheme"},
    {CURLE_TOO_MANY_REDIRECTS, ErrorCode::Transport, "Too Many Redirects"},
    {CURLE_WEIRD_SERVER_REPLY, ErrorCode::Transport, "Bad Status"},
    {CURLE_BAD_CONTENT_ENCODING, ErrorCode::Transport, "Bad Header"},
    {CURLE_PROXY, ErrorCode::Transport, "Proxy failed to connect"},
    {CURLE_LOGIN_DENIED, ErrorCode::Transport, "Provided proxy credentials are incorrect"},
};

// Null means the table has no row for the code; otherwise the pointer is into constant data and
// stays valid.
const CodeRow* row_of(CURLcode code) {
  for (const CodeRow& row : kCodes)
    if (row.curl == code) return &row;
  return nullptr;
}

}  // namespace

// A timeout gives Timeout, for example, while a code without a row counts as Transport.
ErrorCode classify(CURLcode code) {
  const CodeRow* row = row_of(code);
  return row ? row->code : ErrorCode::Transport;
}

std::string short_text(CURLcode code) {
  const CodeRow* row = row_of(code);
  return row ? std::string(row->short_text) : std::string(curl_easy_strerror(code));
}

// A null or empty buffer is accepted: libcurl leaves it empty when it has nothing more specific
// than the code's text.
std::string curl_text(CURLcode code, const char* error_buffer) {
  return error_buffer && error_buffer[0] ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
}

}  // namespace vl_http::detail
