/*
 * Streams a URL into a ".part" file, hashing the bytes on the way, and moves the file to its
 * destination once length, size and digest have passed. download_verified drives the work: fetch
 * runs the transfer with a Sink as the target of libcurl's callbacks, keeps_part decides what a
 * failure leaves on disk, and vl::commit_file does the final move. No DestinationLock is taken
 * here, so keeping two calls off the same destination is up to the caller.
 */
#include "vl_http/download.h"

#include "easy.h"
#include "vl_core/ascii.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/replace_file.h"
#include "vl_core/sha256.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace vl_http {
namespace {

std::string sys_error(int e) { return std::error_code(e, std::generic_category()).message(); }

// The error_code overload does not throw on a file system error, so a failed clean-up cannot hide
// the error being reported.
void remove_quietly(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove(p, ec);
}

// The message names the action and the path, as in "writing a.part: No space left on device";
// `detail` holds the system's words alone.
Error file_error(ErrorCode code, const std::string& verb, const std::filesystem::path& p, int e) {
  return Error{code, verb + " " + p.string() + ": " + sys_error(e), sys_error(e), 0, 0};
}

// "Content-Length" as an unsigned decimal, a leading "+" accepted; anything else is no length.
std::optional<std::uint64_t> parse_length(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  return vl::parse_decimal_u64(v);
}

// The answer streamed into the ".part" file and its hash.
struct Sink {
  // The references and `easy` are borrowed: fetch keeps what they refer to alive until the
  // transfer is over.
  const std::filesystem::path& part;
  const Progress& progress;
  std::uint64_t step;
  const detail::Easy* easy;
  std::FILE* file = nullptr;
  std::optional<std::uint64_t> length;
  // Set when a write to disk failed; fetch prefers it to libcurl's general write error.
  std::optional<Error> write_error;
  vl::Sha256 hash;
  std::uint64_t received = 0;
  std::uint64_t reported = 0;

  Sink(const std::filesystem::path& part, const Progress& progress, std::uint64_t step, const detail::Easy* easy)
      : part(part), progress(progress), step(step), easy(easy) {}
  ~Sink() { close(); }
  // May be called again: once closed, `file` is null and the answer is true. The destructor relies
  // on this after fetch has closed the file itself.
  bool close() {
    if (!file) return true;
    const bool ok = std::fclose(file) == 0;
    file = nullptr;
    return ok;
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<Sink*>(self);
    std::string_view line(data, size * count);
    // A redirect brings a new status line; only the last answer's headers count.
    if (line.starts_with("HTTP/")) s->length.reset();
    constexpr std::string_view key = "content-length:";
    // For "Content-Length: 42\r\n" the 15 characters of the key are cut off and parse_length trims
    // the rest to "42".
    if (line.size() > key.size() && vl::equal_ignoring_ascii_case(line.substr(0, key.size()), key))
      s->length = parse_length(line.substr(key.size()));
    return size * count;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<Sink*>(self);
    const std::size_t n = size * count;
    // Taking fewer bytes than offered makes libcurl end the transfer with a write error;
    // Easy::failure then sees the stop and reports Cancelled instead.
    if (s->easy->stopped()) return 0;
    std::size_t written = 0;
    // fwrite may take part of the piece, so the loop goes on from where it stopped. An interrupted
    // call is retried; another error is noted and ends the transfer.
    while (written < n) {
      const std::size_t w = std::fwrite(data + written, 1, n - written, s->file);
      if (w == 0) {
        if (errno == EINTR) continue;
        s->write_error = file_error(ErrorCode::WriteFile, "writing", s->part, errno);
        return 0;
      }
      written += w;
    }
    // Hashed after the whole piece was written, so the digest and `received` cover the same bytes.
    s->hash.update({data, n});
    s->received += n;
    // The next step counts from the last report, not from a multiple of the step: with a step of
    // 1,000 and pieces of 600, reports come at 1,200 and 2,400.
    if (s->received - s->reported >= s->step) {
      s->reported = s->received;
      if (s->progress) s->progress(s->received, s->length);
    }
    return n;
  }
};

// The transfer into `part`; the caller decides what stays on disk.
vl::Result<void, Error> fetch(const std::string& url, const std::filesystem::path& part, std::string_view expected,
                              const Progress& progress, const DownloadOptions& o) {
  auto opened = detail::Easy::open(url, o.http);
  if (!opened) return vl::Err(opened.error());
  detail::Easy& easy = **opened;
  Sink sink(part, progress, o.progress_step_bytes, &easy);
  // "wb" empties an existing file, so a ".part" kept from an earlier failure is started afresh,
  // not resumed.
  sink.file = std::fopen(part.c_str(), "wb");
  if (!sink.file) return vl::Err(file_error(ErrorCode::CreateFile, "creating", part, errno));
  CURL* h = easy.handle();
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  // A status of 400 or more fails the transfer, so an error page is not taken for the file.
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Sink::on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Sink::on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = easy.perform();
  // Built after the transfer, when `received` has its final value; both length failures below use
  // it.
  const std::string cut_short = "cut short after " + std::to_string(sink.received) + " bytes";
  if (code != CURLE_OK) {
    Error e = easy.failure(code);
    // The noted write error says more than libcurl's code, but a cancel still comes first.
    if (sink.write_error && e.code != ErrorCode::Cancelled) e = *sink.write_error;
    else if (e.code == ErrorCode::CutShort) e.message = cut_short;
    e.received = sink.received;
    return vl::Err(std::move(e));
  }
  // An answer that announced no length, such as a chunked one, passes here.
  if (o.check_content_length && sink.length && *sink.length != sink.received)
    return vl::Err(Error{ErrorCode::CutShort, cut_short, cut_short, easy.status(), sink.received});
  // Sent before the close, size and digest checks, so a full-length report does not mean that the
  // download succeeded.
  if (progress && o.progress_at_end) progress(sink.received, sink.received);
  // fclose writes out what is still buffered, so a full disk may show up only here. It has to
  // succeed before the file can be moved into place.
  if (!sink.close()) return vl::Err(file_error(ErrorCode::WriteFile, "writing", part, errno));
  if (o.expected_size && *o.expected_size != sink.received) {
    const std::string text = "size " + std::to_string(sink.received) + " does not match " + std::to_string(*o.expected_size);
    return vl::Err(Error{ErrorCode::SizeMismatch, text, text, easy.status(), sink.received});
  }
  const std::string digest = sink.hash.hex_digest();
  // Hex digits match in either case, so an upper-case expected digest works. On a mismatch
  // `detail` carries the computed digest alone.
  if (!vl::equal_ignoring_ascii_case(digest, expected)) {
    const std::string text = "checksum " + digest + " does not match";
    return vl::Err(Error{ErrorCode::DigestMismatch, text, digest, easy.status(), sink.received});
  }
  return {};
}

// Failures listed here never leave a ".part", whatever the option says. The others, such as
// Timeout, Dropped or CutShort, follow the caller's choice.
bool keeps_part(const Error& e, const DownloadOptions& o) {
  switch (e.code) {
    case ErrorCode::Cancelled:
    case ErrorCode::DigestMismatch:
    case ErrorCode::SizeMismatch:
    case ErrorCode::CreateFile:
    case ErrorCode::ExtraCa:
    case ErrorCode::CannotStart:
      return false;
    default:
      return o.keep_part_after_transfer_failure;
  }
}

}  // namespace

// Only the last extension is replaced: "model.tar.gz" becomes "model.tar.part" with
// ReplaceExtension and "model.tar.gz.part" with AppendSuffix.
std::filesystem::path part_path(const std::filesystem::path& destination, PartName naming) {
  auto p = destination;
  if (naming == PartName::ReplaceExtension) p.replace_extension("part");
  else p += ".part";
  return p;
}

vl::Result<void, Error> download_verified(const std::string& url, const std::filesystem::path& destination,
                                          std::string_view expected_sha256, const Progress& progress,
                                          const DownloadOptions& options) {
  // A stop that came earlier returns before the disk is touched, so an existing ".part" stays as
  // it was.
  if (options.http.stop.stop_requested()) return vl::Err(Error{ErrorCode::Cancelled, "cancelled", "cancelled", 0, 0});
  const auto part = part_path(destination, options.part_name);
  auto r = fetch(url, part, expected_sha256, progress, options);
  if (!r) {
    Error e = std::move(r.error());
    // A stop outranks whatever error came with it, and as Cancelled it also makes keeps_part drop
    // the file. A stop that arrives after fetch succeeded does not prevent the move below.
    if (options.http.stop.stop_requested()) e = Error{ErrorCode::Cancelled, "cancelled", "cancelled", e.status, e.received};
    // The Sink went out of scope with fetch, so the file is already closed when it is removed.
    if (!keeps_part(e, options)) remove_quietly(part);
    return vl::Err(std::move(e));
  }
  // The digest matched: the file goes in place durably, so a crash never leaves a torn model
  // under the name that later loads count as verified.
  if (auto committed = vl::commit_file(part, destination); !committed) {
    const std::string why = committed.error().code.message();
    return vl::Err(Error{ErrorCode::Rename, "renaming " + part.string() + " to " + destination.string() + ": " + why, why, 0, 0});
  }
  return {};
}

}  // namespace vl_http
