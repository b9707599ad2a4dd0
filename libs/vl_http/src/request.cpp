/*
 * Sends a request through an Easy handle and collects the answer in memory, or hands it on piece
 * by piece. send sets up the method, body and callbacks; during the transfer the callbacks share
 * one Exchange, where they gather the Response and note why they stopped. Since libcurl reports
 * such a stop as a general read or write error, send looks at those notes afterwards to give the
 * real reason. get_text and send_json are built on send.
 */
#include "vl_http/request.h"

#include "easy.h"
#include "vl_core/ascii.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <algorithm>
#include <cstdlib>

namespace vl_http {
namespace {

// State of one transfer, reached by the static callbacks through their `self` pointer. It lives on
// send's stack and borrows the request, so both must last until perform returns.
struct Exchange {
  const Request& request;
  Response response;
  // Empty unless the body reader failed.
  std::string upload_error;
  const detail::Easy* easy = nullptr;
  bool follows_redirects = false;
  bool too_large = false;
  bool refused = false;
  bool not_taken = false;      // `on_body` turned a piece down
  std::uint64_t streamed = 0;  // bytes handed to `on_body`

  // Once per answer, at the blank line that ends its headers: an interim answer (1xx) or a
  // redirect that will be followed is not the one whose body is kept.
  bool judge_headers(bool following_redirects) {
    const long s = response.status;
    // A 100 passes unjudged, as does a 302 with a Location that will be followed. A 302 without
    // Location, or with redirects off, is a final answer and goes to accept_headers.
    if (s < 200 || (following_redirects && s >= 300 && s < 400 && response.header("Location"))) return true;
    if (request.accept_headers && !request.accept_headers(response)) {
      refused = true;
      return false;
    }
    return true;
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto* x = static_cast<Exchange*>(self);
    std::string_view line(data, size * count);
    // A redirect or a "100 Continue" brings a new status line; only the last answer counts.
    if (line.starts_with("HTTP/")) {
      // Drops the headers of the answer before, so a redirect's headers do not mix with those of
      // the final one.
      x->response.headers.clear();
      const auto space = line.find(' ');
      // Takes the three characters after the first space: "HTTP/1.1 204 No Content" gives 204. A
      // line without a space gives 0.
      x->response.status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
    }
    // Returning 0 for a line that is not empty makes libcurl fail the transfer; `refused` tells
    // send why.
    if ((line == "\r\n" || line == "\n") && !x->judge_headers(x->follows_redirects)) return 0;
    const auto colon = line.find(':');
    // The first colon splits the line, so a value may contain more of them: "X-Span: 1:5\r\n" is
    // stored as "X-Span" and "1:5". The blank line has none and is skipped.
    if (colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
      x->response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
    }
    return size * count;
  }
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* x = static_cast<Exchange*>(self);
    if (x->easy->stopped()) return 0;
    std::size_t n = size * count;
    // This branch comes before the limit and returns, so a streamed body is neither measured
    // against max_body nor kept.
    if (x->request.on_body) {
      if (!x->request.on_body(std::string_view(data, n))) {
        x->not_taken = true;
        return 0;
      }
      // Counts a piece after it was accepted, so a refused one is not part of the total.
      x->streamed += n;
      if (x->request.on_body_progress) x->request.on_body_progress(x->streamed);
      return n;
    }
    if (const auto& max = x->request.max_body) {
      // Kept up to max + 1 bytes: the one over the limit is what shows the body too long.
      const std::uint64_t room = *max + 1 - std::min<std::uint64_t>(x->response.body.size(), *max + 1);
      // With a limit of 10 and 8 bytes kept, a piece of 5 finds room for 3; the body reaches 11
      // and the transfer ends. A body of exactly 10 passes.
      x->response.body.append(data, std::min<std::uint64_t>(n, room));
      if (x->response.body.size() > *max) {
        x->too_large = true;
        return 0;
      }
      if (x->request.on_body_progress) x->request.on_body_progress(x->response.body.size());
      return n;
    }
    x->response.body.append(data, n);
    if (x->request.on_body_progress) x->request.on_body_progress(x->response.body.size());
    return n;
  }
  static std::size_t on_read(char* into, std::size_t size, std::size_t count, void* self) {
    auto* x = static_cast<Exchange*>(self);
    if (x->easy->stopped()) return CURL_READFUNC_ABORT;
    auto n = x->request.reader(std::span<char>(into, size * count));
    // No value is a failure and aborts the upload, while a count of 0 goes back to libcurl as the
    // regular end of the body.
    if (!n) {
      x->upload_error = "the upload's body could not be read";
      return CURL_READFUNC_ABORT;
    }
    // Holds the count to the buffer's size, should the reader claim more than it was given room
    // for.
    return std::min(*n, size * count);
  }
};

}  // namespace

std::optional<std::string> Response::header(std::string_view name) const {
  for (const Header& h : headers)
    if (vl::equal_ignoring_ascii_case(h.name, name)) return h.value;
  return std::nullopt;
}

vl::Result<Response, Error> send(const Request& request, const Options& options) {
  auto opened = detail::Easy::open(request.url, options);
  if (!opened) return vl::Err(opened.error());
  detail::Easy& easy = **opened;
  CURL* h = easy.handle();
  Exchange x{request, {}, {}, &easy};
  x.follows_redirects = options.redirects.has_value();
  // Methods other than GET and HEAD count as having a body even when it is empty, so a bare POST
  // is sent with a length of 0. A GET with a body sends it too.
  const bool has_body = request.reader || !request.body.empty() || (request.method != "GET" && request.method != "HEAD");
  if (request.reader) {
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &Exchange::on_read);
    curl_easy_setopt(h, CURLOPT_READDATA, &x);
    if (request.reader_size) curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(*request.reader_size));
    else easy.add_header("Transfer-Encoding: chunked");
  } else if (has_body) {
    // libcurl does not copy these bytes, so request.body must stay unchanged until perform
    // returns. The explicit size lets a body contain zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  } else if (request.method == "HEAD") {
    // Tells libcurl not to wait for a body, which a HEAD answer never has even if it announces a
    // length.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  // CURLOPT_UPLOAD and POSTFIELDS imply PUT and POST; the method asked for is put back over them.
  if (has_body) {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    easy.add_header("Expect:");  // no "100-continue" round trip before the body
  }
  for (const Header& header : request.headers) easy.add_header(header.name + ": " + header.value);
  if (request.fail_on_error_status) curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &x);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Exchange::on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &x);
  const CURLcode code = easy.perform();
  // Each note replaces libcurl's general error with the callback's own reason, but a cancel is
  // left as it is. `detail` keeps libcurl's text throughout.
  if (code != CURLE_OK) {
    Error e = easy.failure(code);
    if (x.too_large && e.code != ErrorCode::Cancelled)
      e = {ErrorCode::TooLarge, "the answer is longer than " + std::to_string(*request.max_body) + " bytes", e.detail,
           x.response.status, 0, "Reply Too Large"};
    if (x.refused && e.code != ErrorCode::Cancelled)
      e = {ErrorCode::Refused, "the answer was refused", e.detail, x.response.status};
    if (!x.upload_error.empty() && e.code != ErrorCode::Cancelled)
      e = {ErrorCode::Upload, x.upload_error, e.detail, 0, 0, e.short_text};
    if (x.not_taken && e.code != ErrorCode::Cancelled)
      e = {ErrorCode::WriteFile, "the answer's body was not taken", e.detail, x.response.status, 0, e.short_text};
    // A streamed body was never stored, so its own counter supplies the number.
    e.received = request.on_body ? x.streamed : x.response.body.size();
    return vl::Err(std::move(e));
  }
  x.response.status = easy.status();
  // The response is a member of `x`, not a local of its own, so without the move the whole body
  // would be copied.
  return std::move(x.response);
}

vl::Result<std::string, Error> get_text(const std::string& url, const Options& options) {
  Request r;
  r.url = url;
  // Without this an error page would be returned as if it were the text asked for.
  r.fail_on_error_status = true;
  auto answer = send(r, options);
  if (!answer) return vl::Err(answer.error());
  return std::move(answer->body);
}

vl::Result<vl_json::Value, Error> send_json(const std::string& method, const std::string& url,
                                                     const vl_json::Value* body, std::vector<Header> headers,
                                                     const Options& options) {
  Request r;
  r.method = method;
  r.url = url;
  r.headers = std::move(headers);
  r.headers.push_back({"Accept", "application/json"});
  // A null `body` sends neither content nor a Content-Type; a JSON null is passed as a Value and
  // does get sent.
  if (body) {
    r.headers.push_back({"Content-Type", "application/json"});
    r.body = vl_json::print_compact(*body);
  }
  auto answer = send(r, options);
  if (!answer) return vl::Err(answer.error());
  // fail_on_error_status stays off in this request, since libcurl would otherwise drop the body
  // that explains the error. The status is checked here instead, before parsing, so an error page
  // that is not JSON still counts as Status and not as BadJson.
  if (answer->status >= 400)
    return vl::Err(Error{ErrorCode::Status, "the server answered " + std::to_string(answer->status), answer->body,
                         answer->status, answer->body.size()});
  auto value = vl_json::parse(answer->body);
  if (!value) return vl::Err(Error{ErrorCode::BadJson, "the answer is not JSON: " + value.error().text(),
                                   value.error().text(), answer->status, answer->body.size()});
  return std::move(*value);
}

}  // namespace vl_http
