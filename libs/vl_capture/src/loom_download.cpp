/*
 * Fetches a Loom video to disk, either as one MP4 or as an HLS stream whose parts are downloaded
 * and then joined by ffmpeg. Video bytes go through stream_get, which hands the answer and then
 * each piece of the body to two callbacks; these open and fill the output file and can end the
 * transfer with an error of their own. Callers read the Streamed result in a fixed order: refused
 * status, own error, transport failure, and then the result of closing the file. The HLS path
 * reads playlists with fetch_text, rewrites them to local names and works in a folder that is
 * removed at the end.
 */
#include "vl_capture/loom_download.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "loom_http.h"
#include "vl_capture/ffmpeg_run.h"
#include "vl_capture/loom_playlist.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/unicode.h"
#include "vl_http/request.h"

namespace vl_capture::loom {
namespace {

constexpr std::size_t kBlockBytes = 262'144;    // direct download
constexpr std::size_t kPartBlockBytes = 8'192;  // HLS parts
// 10 MiB. fetch_text holds a playlist in memory whole, so the body needs a bound.
constexpr std::uint64_t kMaxPlaylistBytes = 10ull << 20;

const std::string kStoppedEarly = "The download from Loom stopped before the end. Try again.";
const std::string kEmptyPlaylist = "Loom's playlist for this video is empty.";
const std::string kNotHttps = "Loom's playlist for this video names a part that is not on HTTPS.";

std::string refused_text(long status) {
  return "Loom refused the download (" + std::to_string(status) + "). Try again in a moment.";
}
std::string part_refused_text(long status) {
  return "Loom refused part of the video (" + std::to_string(status) + "). Try again in a moment.";
}

// Covers the early returns, where the result of fclose no longer matters. A path that ends well
// releases the file and checks fclose itself, because buffered bytes may fail to reach the disk
// only then.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool write_all(std::FILE* f, std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(); }

// Call it straight after the call that failed: a later library call may overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// A GET whose body streams into `on_piece`. The answer's status is looked at before any of
// its body: 400 or more ends it as `status`. A callback's own error ends it as `own`; a failure
// before or during the answer is `transport`.
struct Streamed {
  long status = 0;
  std::optional<RecordingError> own;
  std::optional<vl_http::Error> transport;
};
using OnAnswer = std::function<std::optional<RecordingError>(const vl_http::Response&)>;
using OnPiece = std::function<std::optional<RecordingError>(std::string_view)>;

Streamed stream_get(const std::string& url, const std::optional<std::string>& cookie, std::size_t block,
                    const OnAnswer& on_answer, const OnPiece& on_piece) {
  Streamed out;
  vl_http::Request r;
  r.url = url;
  if (cookie) r.headers.push_back({"Cookie", *cookie});
  // Returning false stops the transfer before the body, so a refused answer does not reach
  // on_answer and no file is opened for it.
  r.accept_headers = [&](vl_http::Response& answer) {
    if (answer.status >= 400) {
      out.status = answer.status;
      return false;
    }
    out.own = on_answer(answer);
    return !out.own;
  };
  r.on_body = [&](std::string_view piece) {
    out.own = on_piece(piece);
    return !out.own;
  };
  vl_http::Options options = detail::http_options();
  options.buffer_bytes = block;
  // A cookie is never carried past https by a redirect either.
  if (cookie) options.redirects = vl_http::Redirects{10, "https"};
  auto sent = vl_http::send(r, options);
  // A callback that returned false may make send fail as well. The status or own error is the real
  // reason then, so transport is filled only when neither is set.
  if (!sent && !out.own && out.status == 0) out.transport = std::move(sent.error());
  return out;
}

// The announced size, or none when the header is absent or not a number. "+1000" with blanks
// around it gives 1000.
std::optional<std::uint64_t> content_length(const vl_http::Response& answer) {
  const std::string text = answer.header("Content-Length").value_or("");  // kept: `v` views it
  std::string_view v = vl::unicode::trim(text);
  if (v.starts_with('+')) v.remove_prefix(1);
  const auto n = vl::parse_decimal_u64(v);
  if (!n || *n == 0) return std::nullopt;  // 0 is unknown too: no fraction can be made of it
  return n;
}

RecordingError too_large(std::uint64_t max_bytes) {
  return RecordingError::capture("Loom's video file is larger than " + std::to_string(max_bytes >> 30) +
                                 " GiB, more than can be imported.");
}

// The work folder and everything in it go when the download ends, however it ends.
struct WorkFolder {
  std::filesystem::path path;
  ~WorkFolder() {
    // The error_code overload does not throw for a failed removal, which a destructor must not let
    // out.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

vl::Result<void, RecordingError> download_part(const std::string& url, const std::optional<std::string>& cookie,
                                               const std::filesystem::path& local) {
  File file;
  const Streamed got = stream_get(
      url, cookie, kPartBlockBytes,
      [&](const vl_http::Response&) -> std::optional<RecordingError> {
        file.reset(std::fopen(local.c_str(), "wb"));
        if (!file) return RecordingError::io_at(local, last_error());
        return std::nullopt;
      },
      [&](std::string_view piece) -> std::optional<RecordingError> {
        if (!write_all(file.get(), piece)) return detail::unreachable(last_error().message());
        return std::nullopt;
      });
  if (got.status) return vl::Err(RecordingError::capture(part_refused_text(got.status)));
  if (got.own) return vl::Err(*got.own);
  if (got.transport) return vl::Err(detail::unreachable(got.transport->short_text));
  // With no status, own error or transport failure, on_answer has run and opened the file, so
  // there is a handle to release.
  if (std::fclose(file.release()) != 0) return vl::Err(detail::unreachable(last_error().message()));
  return {};
}

}  // namespace

vl::Result<std::string, RecordingError> fetch_text(const std::string& url, const std::optional<std::string>& cookie) {
  vl_http::Request r;
  r.url = url;
  if (cookie) r.headers.push_back({"Cookie", *cookie});
  r.max_body = kMaxPlaylistBytes;
  vl_http::Options options = detail::http_options();
  if (cookie) options.redirects = vl_http::Redirects{10, "https"};
  auto answer = vl_http::send(r, options);
  if (!answer) {
    const vl_http::Error& e = answer.error();
    return vl::Err(detail::unreachable(e.code == vl_http::ErrorCode::TooLarge ? e.message : e.short_text));
  }
  if (answer->status >= 400) return vl::Err(RecordingError::capture(refused_text(answer->status)));
  return vl::unicode::to_valid_utf8(answer->body);
}

vl::Result<void, RecordingError> download_mp4(const std::string& url, const std::filesystem::path& destination,
                                              const Progress& progress, const std::atomic<bool>& cancel,
                                              std::uint64_t max_bytes) {
  File file;
  std::optional<std::uint64_t> expected;
  std::uint64_t total = 0;
  bool over_limit = false;
  const Streamed got = stream_get(
      url, std::nullopt, kBlockBytes,
      [&](const vl_http::Response& answer) -> std::optional<RecordingError> {
        expected = content_length(answer);
        // An announced size over the limit ends the download before fopen, so a file already at
        // `destination` is not truncated.
        if (expected && *expected > max_bytes) return too_large(max_bytes);
        file.reset(std::fopen(destination.c_str(), "wb"));
        if (!file) return RecordingError::io_at(destination, last_error());
        return std::nullopt;
      },
      [&](std::string_view piece) -> std::optional<RecordingError> {
        if (cancel.load(std::memory_order_relaxed)) return RecordingError::capture("cancelled");
        // Written as a subtraction because total + piece.size() could wrap. total never passes
        // max_bytes, so the difference can't wrap either: with a limit of 1000 and 900 written, a
        // piece of 100 passes and one of 101 ends the download.
        if (piece.size() > max_bytes - total) {
          over_limit = true;
          return too_large(max_bytes);
        }
        if (!write_all(file.get(), piece)) return RecordingError::io_at(destination, last_error());
        total += piece.size();
        if (expected && progress) progress(double(total) / double(*expected));
        return std::nullopt;
      });
  if (over_limit) {
    file.reset();
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
  }
  if (got.status) return vl::Err(RecordingError::capture(refused_text(got.status)));
  if (got.own) return vl::Err(*got.own);
  if (got.transport) {
    // With 1000 bytes announced and 400 received, a cut connection reads as stopped early. Without
    // a known size the general connection text is used.
    if (got.transport->code == vl_http::ErrorCode::CutShort && expected && total < *expected)
      return vl::Err(RecordingError::capture(kStoppedEarly));
    return vl::Err(detail::unreachable(got.transport->short_text));
  }
  // The last read, the one that finds the end, is a block like any other: a cancel before it counts.
  if (cancel.load(std::memory_order_relaxed)) return vl::Err(RecordingError::capture("cancelled"));
  if (std::fclose(file.release()) != 0) return vl::Err(RecordingError::io_at(destination, last_error()));
  if (expected && total < *expected) return vl::Err(RecordingError::capture(kStoppedEarly));
  return {};
}

vl::Result<void, RecordingError> download_hls(const std::string& url, const std::filesystem::path& destination,
                                              const Progress& progress, const std::atomic<bool>& cancel) {
  const std::optional<std::string> cookie = signed_cookie(url);
  // The cookie goes only to the host and port of the source URL; a playlist or part elsewhere is
  // requested without it.
  const auto cookie_for = [&](std::string_view to) { return may_carry_cookie(to, url) ? cookie : std::nullopt; };
  auto master = fetch_text(url, cookie_for(url));
  if (!master) return vl::Err(master.error());
  const auto choice = pick_variant(*master, url);
  struct Playlist {
    std::string_view prefix;
    std::string url;
  };
  // Without a variant to pick, the source URL is taken as the media playlist itself, and the text
  // already fetched is used again below.
  std::vector<Playlist> playlists = {{"v", choice ? choice->video : url}};
  if (choice && choice->audio) playlists.push_back({"a", *choice->audio});
  for (const Playlist& p : playlists)
    if (!p.url.starts_with("https://")) return vl::Err(RecordingError::capture(kNotHttps));

  std::filesystem::path work_path = destination;
  work_path.replace_extension("parts");
  std::error_code ec;
  std::filesystem::remove_all(work_path, ec);
  // create_directories also returns false for a folder that already exists, so ec decides and not
  // the return value. It replaces what remove_all left in ec.
  if (std::filesystem::create_directories(work_path, ec); ec) return vl::Err(RecordingError::io_at(work_path, ec));
  // Must live until run_long has returned, since ffmpeg reads the playlists and parts from this
  // folder. Each return from here on removes it.
  const WorkFolder work{work_path};

  std::vector<std::filesystem::path> files;
  vl_recording::loom::NameList parts;
  for (const Playlist& p : playlists) {
    std::string text;
    if (p.url == url) {
      text = *master;
    } else {
      auto fetched = fetch_text(p.url, cookie_for(p.url));
      if (!fetched) return vl::Err(fetched.error());
      text = std::move(*fetched);
    }
    LocalPlaylist local = localise_playlist(text, p.url, p.prefix);
    const auto file = work.path / (std::string(p.prefix) + ".m3u8");
    File out(std::fopen(file.c_str(), "wb"));
    // The order counts: a failed write leaves `out` owning the file, and it is closed only after
    // last_error has read errno.
    if (!out || !write_all(out.get(), local.text) || std::fclose(out.release()) != 0)
      return vl::Err(RecordingError::io_at(file, last_error()));
    // Video goes in first and sound second, the input order that remux_args maps by number.
    files.push_back(file);
    parts.insert(parts.end(), local.parts.begin(), local.parts.end());
  }
  if (parts.empty()) return vl::Err(RecordingError::capture(kEmptyPlaylist));
  for (const auto& [part_url, name] : parts)
    if (!part_url.starts_with("https://")) return vl::Err(RecordingError::capture(kNotHttps));

  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (cancel.load(std::memory_order_relaxed)) return vl::Err(RecordingError::capture("cancelled"));
    const auto& [part_url, name] = parts[i];
    if (auto got = download_part(part_url, cookie_for(part_url), work.path / name); !got) return vl::Err(got.error());
    // The parts fill the first 0.95 and leave the rest for the remux: with 4 parts the steps are
    // 0.2375, 0.475, 0.7125 and 0.95.
    if (progress) progress(double(i + 1) * 0.95 / double(parts.size()));
  }

  ffmpeg::LongRun remux;
  remux.args = remux_args(files, destination);
  remux.working_folder = work.path;
  remux.operation = "put the Loom video together";
  remux.subject = work.path;
  remux.length_ms = std::numeric_limits<double>::quiet_NaN();
  remux.cancel = &cancel;
  remux.failure_text = remux_failure_text;
  return ffmpeg::run_long(remux);
}

}  // namespace vl_capture::loom
