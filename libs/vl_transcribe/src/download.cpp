#include "vl_transcribe/download.h"

#include "vl_core/ascii.h"
#include "vl_core/log.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/sha256.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

namespace vl_transcribe {
namespace {

constexpr std::string_view log_target = "vl_transcribe";
const Error cancelled{"cancelled", {}};

void remove_quietly(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove(p, ec);
}

// One download per destination at a time: two jobs fetching the same model would otherwise
// write into the same ".part" file.
class DestinationLocks {
 public:
  bool acquire(const std::filesystem::path& dest, const std::atomic<bool>& cancel) {
    std::unique_lock lock(mutex_);
    while (busy_.count(dest)) {
      if (cancel.load()) return false;
      freed_.wait_for(lock, std::chrono::milliseconds(100));
    }
    busy_.insert(dest);
    return true;
  }
  void release(const std::filesystem::path& dest) {
    { std::lock_guard lock(mutex_); busy_.erase(dest); }
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::set<std::filesystem::path> busy_;
};

DestinationLocks& destination_locks() {
  static DestinationLocks locks;
  return locks;
}

// "Content-Length" as an unsigned decimal, a leading "+" accepted; anything else is no length.
std::optional<std::uint64_t> parse_length(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  return vl::parse_decimal_u64(v);
}

// One attempt at one location: the answer streamed into the temporary file.
struct Attempt {
  const std::filesystem::path& part;
  const ByteProgress& progress;
  const std::atomic<bool>& cancel;
  std::optional<std::uint64_t> length;
  std::FILE* file = nullptr;
  std::string write_error;
  vl::Sha256 hash;
  std::uint64_t received = 0;
  std::uint64_t reported = 0;

  Attempt(const std::filesystem::path& part, const ByteProgress& progress, const std::atomic<bool>& cancel)
      : part(part), progress(progress), cancel(cancel) {}
  ~Attempt() { close(); }

  bool open() {
    if (file) return true;
    file = std::fopen(part.c_str(), "wb");
    if (!file) write_error = "creating " + part.string() + ": " + std::error_code(errno, std::generic_category()).message();
    return file != nullptr;
  }
  bool close() {
    if (!file) return true;
    const bool ok = std::fclose(file) == 0;
    file = nullptr;
    return ok;
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto* a = static_cast<Attempt*>(self);
    std::string_view line(data, size * count);
    // A redirect brings a new status line; only the last answer's headers count.
    if (line.starts_with("HTTP/")) a->length.reset();
    constexpr std::string_view key = "content-length:";
    if (line.size() > key.size() && vl::equal_ignoring_ascii_case(line.substr(0, key.size()), key))
      a->length = parse_length(line.substr(key.size()));
    return size * count;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto* a = static_cast<Attempt*>(self);
    const std::size_t n = size * count;
    if (a->cancel.load() || !a->open()) return 0;
    std::size_t written = 0;
    while (written < n) {
      const std::size_t w = std::fwrite(data + written, 1, n - written, a->file);
      if (w == 0) {
        if (errno == EINTR) continue;
        a->write_error = "writing " + a->part.string() + ": " + std::error_code(errno, std::generic_category()).message();
        return 0;
      }
      written += w;
    }
    a->hash.update({data, n});
    a->received += n;
    if (a->received - a->reported >= progress_step_bytes) {
      a->reported = a->received;
      if (a->progress) a->progress(a->received, a->length);
    }
    return n;
  }

  // Runs while curl waits too, so a cancel ends a stalled connection at once.
  static int on_tick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Attempt*>(self)->cancel.load() ? 1 : 0;
  }
};

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

enum class Outcome { Verified, Failed, Cancelled };

struct AttemptResult {
  Outcome outcome;
  std::string failure;  // Failed: the text for the list
};

AttemptResult attempt(const std::string& location, const std::filesystem::path& part, std::string_view expected,
                      const ByteProgress& progress, const std::atomic<bool>& cancel, const HttpLimits& limits) {
  if (cancel.load()) return {Outcome::Cancelled, {}};
  Attempt a(part, progress, cancel);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return {Outcome::Failed, location + ": the HTTP client could not start"};
  char curl_error[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, location.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_s);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, long(download_buffer_bytes));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curl_error);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Attempt::on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &a);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Attempt::on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &a);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Attempt::on_tick);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &a);

  const CURLcode code = curl_easy_perform(h);
  auto fail = [&](std::string text) -> AttemptResult {
    a.close();
    remove_quietly(part);
    if (cancel.load()) return {Outcome::Cancelled, {}};
    return {Outcome::Failed, location + ": " + text};
  };
  if (code == CURLE_PARTIAL_FILE) return fail("cut short after " + std::to_string(a.received) + " bytes");
  if (code != CURLE_OK) {
    if (!a.write_error.empty()) return fail(a.write_error);
    return fail(curl_error[0] ? std::string(curl_error) : std::string(curl_easy_strerror(code)));
  }
  if (!a.open()) return fail(a.write_error);  // an empty body still makes its file
  if (a.length && *a.length != a.received) return fail("cut short after " + std::to_string(a.received) + " bytes");
  if (progress) progress(a.received, a.received);
  if (!a.close()) return fail("writing " + part.string() + ": " + std::error_code(errno, std::generic_category()).message());
  const std::string digest = a.hash.hex_digest();
  if (!vl::equal_ignoring_ascii_case(digest, expected)) return fail("checksum " + digest + " does not match");
  return {Outcome::Verified, {}};
}

}  // namespace

std::filesystem::path part_path(const std::filesystem::path& destination) {
  auto p = destination;
  p.replace_extension("part");
  return p;
}

vl::Result<void, Error> download_verified(const std::vector<std::string>& locations,
                                          const std::filesystem::path& destination,
                                          std::string_view expected_sha256, const ByteProgress& progress,
                                          const std::atomic<bool>& cancel, const HttpLimits& limits) {
  init_curl_once();
  auto& locks = destination_locks();
  if (!locks.acquire(destination, cancel)) return vl::Err(cancelled);
  struct Release {
    DestinationLocks& locks;
    const std::filesystem::path& dest;
    ~Release() { locks.release(dest); }
  } release{locks, destination};

  const auto part = part_path(destination);
  std::vector<std::string> failures;
  for (const auto& location : locations) {
    vl::log::info(log_target, "downloading " + location);
    auto r = attempt(location, part, expected_sha256, progress, cancel, limits);
    if (r.outcome == Outcome::Cancelled) {
      remove_quietly(part);
      return vl::Err(cancelled);
    }
    if (r.outcome == Outcome::Verified) {
      std::error_code ec;
      std::filesystem::rename(part, destination, ec);
      if (ec) return vl::Err(Error::wrap("renaming " + part.string() + " to " + destination.string(), ec.message()));
      return {};
    }
    remove_quietly(part);
    vl::log::warn(log_target, r.failure);
    failures.push_back(std::move(r.failure));
  }
  std::string joined;
  for (const auto& f : failures) joined += (joined.empty() ? "" : "\n") + f;
  return vl::Err(Error{"could not download the speech model:\n" + joined, {}});
}

}  // namespace vl_transcribe
