/*
 * Downloads a release asset to a ".part" file beside its destination and renames it once its
 * SHA-256 matches. libcurl drives the work: during the blocking perform call it hands header lines
 * and body chunks to the two static callbacks, which share one Transfer through the user pointer.
 * Each chunk is hashed, written and counted, and progress goes to the updater from there. Failures
 * come back as text, success as an empty optional.
 */
#include "app/update.h"

#include "app/http_get.h"
#include "ui/repaint.h"
#include "vl_core/sha256.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace vorelle::update {
namespace {

constexpr std::size_t kBuffer = 262'144;
constexpr std::uint64_t kReportStep = 1'048'576;

std::string sys_error(int e) { return std::error_code(e, std::generic_category()).message(); }

// State of one download, reached by libcurl through a raw pointer. It must stay at the same
// address until the transfer ends, so download keeps it as a local declared before the handle.
struct Transfer {
  Updater* updater = nullptr;
  std::FILE* file = nullptr;
  vl::Sha256 sha;
  std::string version;
  std::uint64_t total = 0, downloaded = 0, reported = 0;
  std::optional<std::uint64_t> length;  // Content-Length of the last answer
  std::string write_error;

  static std::size_t header(char* d, std::size_t s, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string_view line(d, s * n);
    // Every answer begins with a status line, so the length of a redirect's answer is forgotten
    // before the next answer's headers arrive.
    if (line.starts_with("HTTP/")) t->length.reset();
    constexpr std::string_view key = "content-length:";
    if (line.size() > key.size()) {
      bool match = true;
      // Header names may come in any case; the key is lower case, so only the line's side is
      // lowered.
      for (std::size_t i = 0; i < key.size() && match; ++i) match = std::tolower((unsigned char)line[i]) == key[i];
      if (match) {
        std::uint64_t v = 0;
        bool any = false;
        // Skips what precedes the digits and stops at the first other character after them:
        // "Content-Length: 1048" and its line end give 1048.
        for (char c : line.substr(key.size())) {
          if (c >= '0' && c <= '9') v = v * 10 + std::uint64_t(c - '0'), any = true;
          else if (any) break;
        }
        if (any) t->length = v;
      }
    }
    return s * n;
  }

  static std::size_t body(char* d, std::size_t s, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t len = s * n;
    // The release's stated size wins; the server's length is used only when that size is zero.
    if (t->total == 0 && t->length) t->total = *t->length;
    t->sha.update(std::string_view(d, len));
    std::size_t written = 0;
    // fwrite may take only part of the chunk, so the rest is offered again from where it stopped.
    while (written < len) {
      const std::size_t w = std::fwrite(d + written, 1, len - written, t->file);
      if (w == 0) {
        if (errno == EINTR) continue;
        t->write_error = sys_error(errno);
        // Returning fewer bytes than were offered makes libcurl abort the transfer; write_error
        // keeps the system's reason for download to return.
        return 0;
      }
      written += w;
    }
    t->downloaded += len;
    // Limits state changes and repaints to one per 1,048,576 bytes or more. With chunks ending at
    // 1,000,000 and 1,100,000, only the second reports, and the next report waits for 2,148,576.
    if (t->downloaded - t->reported >= kReportStep) {
      t->reported = t->downloaded;
      set_state(*t->updater, state::Downloading{t->version, t->downloaded, t->total});
      ui::request_global_repaint();
    }
    return len;
  }
};

}  // namespace

std::optional<std::string> download(Updater& updater, const Asset& asset, const std::filesystem::path& destination,
                                    const std::string& version) {
  app::init_curl_once();
  // Checked before the ".part" is opened, so a refused address leaves no file behind.
  if (!acceptable_download_url(asset.url)) return "the release names a download address that is not https";
  std::filesystem::path part = destination;
  part += ".part";
  Transfer t;
  t.updater = &updater;
  t.version = version;
  t.total = asset.size;
  t.file = std::fopen(part.c_str(), "wb");
  if (!t.file) return part.string() + ": " + sys_error(errno);

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  char error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, asset.url.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, std::string(kUserAgent).c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
  // No overall limit; a read that brings nothing for 60 s ends the download.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Redirects may not leave https either.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, asset.url.starts_with("https://") ? "https" : "http,https");
  // An HTTP status of 400 or above becomes an error, so the server's error page is not taken for
  // the asset.
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, long(kBuffer));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  const CURLcode code = curl ? curl_easy_perform(h) : CURLE_FAILED_INIT;
  // Closing flushes the buffered bytes, so a full disk may show only here; its result is kept
  // until the transfer's own error has been looked at.
  const bool closed = std::fclose(t.file) == 0;
  // A failed transfer leaves its ".part"; the next download empties the folder first.
  if (code != CURLE_OK) {
    if (!t.write_error.empty()) return t.write_error;
    return std::string(error[0] ? error : curl_easy_strerror(code));
  }
  if (!closed) return sys_error(errno);
  std::error_code ec;
  if (t.sha.hex_digest() != asset.sha256) {
    std::filesystem::remove(part, ec);
    return "the download does not match the release's SHA-256";
  }
  // Renaming comes last, so this function puts nothing under the final name until the transfer,
  // the close and the digest have all succeeded.
  std::filesystem::rename(part, destination, ec);
  if (ec) return destination.string() + ": " + ec.message();
  return std::nullopt;
}

}  // namespace vorelle::update
