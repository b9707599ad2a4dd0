#include "spare_ffmpeg.h"

#include "vl_media/reader/spare_decoders.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "hls.h"

namespace vl_media::reader {
namespace {

// A name in single quotes as the concat list reads it: a quote inside ends the quoted part,
// gives itself escaped and starts another.
std::string list_quoted(std::string_view name) {
  std::string out = "'";
  for (char c : name) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Seconds in decimal ("1.550", "0.033008") as whole microseconds, as ffmpeg reads them.
std::optional<long long> microseconds(std::string_view seconds) {
  double value = 0;
  const auto [end, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
  if (ec != std::errc() || end != seconds.data() + seconds.size() || !std::isfinite(value)) return std::nullopt;
  return std::llround(value * 1e6);
}

std::string seconds_text(long long us) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%lld.%06lld", us / 1000000, us % 1000000);
  return buf;
}

// The segments' "concat:" input with every name made absolute: the spare runs in our folder.
std::optional<std::string> absolute_segments(const std::filesystem::path& playlist, std::string_view input) {
  constexpr std::string_view kScheme = "concat:";
  if (!input.starts_with(kScheme)) return std::nullopt;
  input.remove_prefix(kScheme.size());
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(playlist, ec).parent_path();
  if (ec || folder.string().find('|') != std::string::npos) return std::nullopt;
  std::string out(kScheme);
  for (;;) {
    const std::size_t bar = input.find('|');
    out += (folder / std::string(input.substr(0, bar))).string();
    if (bar == std::string_view::npos) return out;
    out += '|';
    input.remove_prefix(bar + 1);
  }
}

// Spares waiting per command: a burst of seeks (a key held down) takes one each, and each must
// have had its tenth of a second to load by the time it is taken, with one started per take.
constexpr std::size_t kPerCommand = 3;
constexpr std::size_t kMostSpares = 2 * kPerCommand;  // the screen's and a camera's
// A spare not taken for this long ends: a burst of seeks is over by then, and a preview left
// alone keeps none of them; the next seek starts them again.
constexpr auto kSpareIdle = std::chrono::seconds(5);

// The containers, as ffprobe names them, whose frames a spare gives exactly as ffmpeg reading
// the file itself does: their times never jump.
const std::set<std::string, std::less<>> kSteadyTimes = {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm"};

// The spares waiting, oldest first, and the thread that ends those left idle.
class Spares {
 public:
  // The oldest spare of `key` that still runs, and how many of `key` are left waiting.
  std::pair<std::optional<vl_platform::ChildProcess>, std::size_t> take(const std::vector<std::string>& key) {
    std::lock_guard lock(mutex_);
    std::optional<vl_platform::ChildProcess> taken;
    for (auto it = waiting_.begin(); it != waiting_.end() && !taken;) {
      if (it->key != key) {
        ++it;
        continue;
      }
      vl_platform::ChildProcess child = std::move(it->child);
      it = waiting_.erase(it);
      auto ended = child.try_wait();
      if (ended && !*ended) taken = std::move(child);  // else it died waiting (killed from outside)
    }
    const auto left = std::count_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.key == key; });
    return {std::move(taken), static_cast<std::size_t>(left)};
  }

  // Keeps `child` while a holder is there; else it is killed and reaped.
  void keep(std::vector<std::string> key, vl_platform::ChildProcess child) {
    std::deque<Waiting> ended;  // killed and reaped once the lock is let go
    {
      std::lock_guard lock(mutex_);
      if (holders_ == 0) return;
      waiting_.push_back({std::move(key), std::move(child), std::chrono::steady_clock::now() + kSpareIdle});
      while (waiting_.size() > kMostSpares) {
        ended.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
      }
      if (!reaper_started_) {
        // Never joined, as this object is never destroyed; without a thread spares just stay.
        try {
          std::thread([this] { end_idle(); }).detach();
          reaper_started_ = true;
        } catch (const std::system_error&) {
        }
      }
    }
    wake_.notify_all();
  }

  void hold() {
    std::lock_guard lock(mutex_);
    ++holders_;
  }
  bool held() {
    std::lock_guard lock(mutex_);
    return holders_ > 0;
  }
  // The last holder gone, the spares waiting are killed and reaped.
  void release() {
    std::deque<Waiting> ended;
    {
      std::lock_guard lock(mutex_);
      if (--holders_ == 0) ended = std::exchange(waiting_, {});
    }
  }

  std::size_t waiting() {
    std::lock_guard lock(mutex_);
    return waiting_.size();
  }

 private:
  struct Waiting {
    std::vector<std::string> key;
    vl_platform::ChildProcess child;
    std::chrono::steady_clock::time_point ends_at;  // not taken by then, it ends
  };

  // Ends each spare at its idle time. The oldest spare ends first, as all wait equally long.
  void end_idle() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (waiting_.empty()) {
        wake_.wait(lock);
      } else {
        // A copy: the wait reads its deadline again on waking, when the spare may be gone.
        const auto next_end = waiting_.front().ends_at;
        wake_.wait_until(lock, next_end);
      }
      std::deque<Waiting> ended;
      const auto now = std::chrono::steady_clock::now();
      while (!waiting_.empty() && waiting_.front().ends_at <= now) {
        ended.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
      }
      if (ended.empty()) continue;
      lock.unlock();
      ended.clear();  // killed and reaped without holding up a seek's take
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Waiting> waiting_;
  int holders_ = 0;
  bool reaper_started_ = false;
};

// Never destroyed: a spare left at the end of the process is killed by the system with it.
Spares& spares() {
  static Spares* const all = new Spares;
  return *all;
}

std::span<const std::byte> bytes_of(const std::string& s) { return std::as_bytes(std::span(s.data(), s.size())); }

vl::Result<void, std::error_code> hand_over(vl_platform::ChildProcess& child, const LateInput& input) {
  auto filters = child.write_second_input(bytes_of(input.filters));
  child.close_second_input();
  if (!filters) return filters;
  auto list = child.write_stdin(bytes_of(input.list));
  child.close_stdin();
  return list;
}

}  // namespace

SpareDecoders::SpareDecoders() { spares().hold(); }
SpareDecoders::~SpareDecoders() { spares().release(); }

std::size_t spares_waiting() { return spares().waiting(); }

std::optional<LateInput> late_input(const std::filesystem::path& path, const std::string& start,
                                    const std::string& filters, const std::optional<SegmentSeek>& seek,
                                    const std::optional<FormatInfo>& format) {
  std::string file;
  LateInput out;
  if (seek) {
    auto segments = absolute_segments(path, seek->input);
    if (!segments) return std::nullopt;
    file = *segments;
    // The list starts at the first segment's start; -ss would have moved the times back by
    // that and by `start` together.
    out.filters = start.empty() ? filters : "setpts=PTS-round(" + start + "/TB),trim=start=0," + filters;
  } else {
    if (is_hls_playlist(path)) return std::nullopt;  // read whole by ffmpeg's playlist reader
    if (!format || !format->format_name || !kSteadyTimes.contains(*format->format_name)) return std::nullopt;
    std::error_code ec;
    file = "file:" + std::filesystem::absolute(path, ec).string();
    if (ec) return std::nullopt;
    out.filters = start.empty() ? filters : "trim=start=0," + filters;
  }
  if (has_line_break(file)) return std::nullopt;
  out.list = "ffconcat version 1.0\nfile " + list_quoted(file) + "\n";
  if (!seek && !start.empty()) {
    const auto first = format->start_time ? microseconds(*format->start_time) : std::nullopt;
    const auto offset = microseconds(start);
    if (!first || *first < 0 || !offset) return std::nullopt;
    out.list += "inpoint " + seconds_text(*first + *offset) + "\n";
  }
  return out;
}

std::vector<std::string> spare_arguments(unsigned threads, const std::string& pixel_format) {
  // -copyts: times stay as the list gives them, from the file's start, as -ss leaves them.
  return {"-threads", std::to_string(threads), "-copyts", "-protocol_whitelist", "file,pipe,concat",
          "-f", "concat", "-safe", "0", "-i", "pipe:0", "-an", "-sn", "-dn",
          "-filter_script:v", "pipe:3", "-f", "rawvideo", "-pix_fmt", pixel_format, "-"};
}

vl::Result<vl_platform::ChildProcess, MediaError> start_from_spare(const vl_platform::Command& command,
                                                                   const LateInput& input) {
  std::vector<std::string> key = command.args;
  key.insert(key.begin(), command.program);
  auto [child, left] = spares().take(key);
  if (child && !hand_over(*child, input)) child.reset();  // it ended since: start one now
  if (!child) {
    auto started = vl_platform::ChildProcess::spawn(command);
    if (!started) return vl::Err(MediaError::io_error(started.error()));
    if (auto handed = hand_over(*started, input); !handed) return vl::Err(MediaError::io_error(handed.error()));
    child = std::move(*started);
  }
  for (; spares().held() && left < kPerCommand; ++left) {
    auto next = vl_platform::ChildProcess::spawn(command);
    if (!next) break;
    spares().keep(key, std::move(*next));
  }
  return std::move(*child);
}

}  // namespace vl_media::reader
