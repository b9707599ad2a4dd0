/*
 * Measures how much a video moves and reports it as spans of time, each with a level.
 * measure_motion has ffmpeg sample the video as small grey frames, compares each frame with the
 * one two before it, and has spans_of_levels turn the levels into spans. Its results stay in a
 * cache shared by all callers and guarded by a mutex, so a later call for the same path is
 * answered without ffmpeg. measure_recording_motion does this for each file of a recording and
 * joins the results on one time axis.
 */
#include "vl_agent/motion_spans.h"

#include "vl_agent/frame_motion.h"
#include "vl_services/host/video_ffmpeg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

namespace vl_services::host {
namespace {

constexpr double kSampleMs = 500;        // ffmpeg samples two frames a second
constexpr double kShortestSpanMs = 1000;  // shorter spans join their neighbour

// Every measurement of the run, never replaced: a video that changes on disk keeps its first.
struct MotionCache {
  // Guards entries; both the lookup and the append in measure_motion hold it.
  std::mutex lock;
  std::vector<std::pair<std::filesystem::path, std::vector<MotionSpan>>> entries;
};

MotionCache& motion_cache() {
  static MotionCache cache;
  return cache;
}

// Hands back a copy, because entries may grow and move its elements once the lock is released.
std::optional<std::vector<MotionSpan>> cached_spans(const std::filesystem::path& video) {
  MotionCache& cache = motion_cache();
  std::lock_guard hold(cache.lock);
  for (const auto& [path, spans] : cache.entries)
    if (path == video) return spans;  // paths compare component by component
  return std::nullopt;
}

// Fills `frame` from the pipe; false when the stream ends first (a partial last frame is dropped).
bool read_frame(vl_platform::ChildProcess& child, std::vector<std::uint8_t>& frame) {
  std::size_t filled = 0;
  // A pipe may deliver fewer bytes than asked for, so reading goes on until the frame is full. A
  // read error ends the stream just like its end does.
  while (filled < frame.size()) {
    auto got = child.read_stdout(std::as_writable_bytes(std::span(frame).subspan(filled)));
    if (!got || *got == 0) return false;
    filled += *got;
  }
  return true;
}

}  // namespace

std::uint32_t analysis_height(std::uint32_t video_width, std::uint32_t video_height) {
  // Halving, rounding and doubling gives an even height near the video's proportions: a scaled
  // height of 135 becomes 67.5, then 68, then 136. A width of 0 counts as 1 to avoid a division by
  // zero.
  const double half = std::round(double(video_height) * kAnalysisWidth / double(std::max(video_width, 1u)) / 2);
  const double clamped = std::clamp(half, 0.0, double(std::numeric_limits<std::uint32_t>::max()));
  const std::uint64_t height = std::uint64_t(clamped) * 2;
  // A very flat video would round to 0, which is no usable height, so 2 is the least.
  return height < 3 ? 2 : std::uint32_t(std::min<std::uint64_t>(height, std::numeric_limits<std::uint32_t>::max()));
}

// Level i compares frames i and i + 2, so it stands for the half second round the frame between
// them, at (i + 1) * 500 ms. Levels 0, 0, 2 give 0–1250 at level 0 and 1250–2250 at level 2,
// counting the extra half second at the end.
std::vector<MotionSpan> spans_of_levels(const std::vector<std::uint8_t>& levels) {
  std::vector<MotionSpan> raw;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const double k = double(i + 1);
    const double start = std::max(0.0, (k - 0.5) * kSampleMs), end = (k + 0.5) * kSampleMs;
    if (!raw.empty() && raw.back().level == levels[i])
      raw.back().end_ms = end;
    else
      raw.push_back({raw.empty() ? 0.0 : std::min(raw.back().end_ms, start), end, levels[i]});
  }
  if (raw.empty()) return raw;
  raw.back().end_ms += kSampleMs;  // the last comparison's later frame stands for half a second more

  std::vector<MotionSpan> merged;
  for (const MotionSpan& span : raw) {
    // A short span takes on the level of the one before it. With levels 0, 0, 2, 0, 0 the middle
    // 500 ms join the first span, the next span then has the same level, and a single one from 0
    // to 3250 remains.
    const bool joins = !merged.empty() && (span.end_ms - span.start_ms < kShortestSpanMs ||
                                           span.level == merged.back().level);
    if (joins)
      merged.back().end_ms = span.end_ms;
    else
      merged.push_back(span);
  }
  // The first span had no earlier one to join, so if it is still short it goes to its successor,
  // which keeps its own level and now starts at 0.
  if (merged.size() >= 2 && merged[0].end_ms - merged[0].start_ms < kShortestSpanMs) {
    merged[1].start_ms = merged[0].start_ms;
    merged.erase(merged.begin());
  }
  return merged;
}

vl::Result<std::vector<MotionSpan>, std::string> measure_motion(const std::filesystem::path& video,
                                                                std::uint32_t video_width,
                                                                std::uint32_t video_height) {
  // The path alone is the key; the size passed in plays no part once a result is stored.
  if (auto known = cached_spans(video)) return std::move(*known);

  const std::uint32_t height = analysis_height(video_width, video_height);
  auto command = ffmpeg_command();
  if (!command) return vl::Err(std::move(command.error()));
  // Two frames a second must agree with kSampleMs, and grey means one byte per pixel, which
  // frame_bytes relies on. Changing one without the other shifts the times or cuts the frames in
  // the wrong places.
  const std::string filter =
      "fps=2,scale=" + std::to_string(kAnalysisWidth) + ":" + std::to_string(height) + ",format=gray";
  const auto input = video_input_args(video);
  command->args.insert(command->args.end(), input.begin(), input.end());
  command->args.insert(command->args.end(), {"-vf", filter, "-f", "rawvideo", "-"});
  command->stdout_mode = vl_platform::Stream::Pipe;
  auto child = vl_platform::ChildProcess::spawn(*command);
  if (!child) return vl::Err("could not read the video: " + child.error().message());

  // Three frames at a time: each new one is compared with the one a second before it.
  const std::size_t frame_bytes = std::size_t(kAnalysisWidth) * height;
  std::deque<std::vector<std::uint8_t>> held;
  std::vector<std::uint8_t> levels;
  // The move leaves the buffer without a dependable size, and read_frame fills just as much as the
  // size says. The assign restores it; with an empty buffer read_frame would report success
  // without reading, and the loop would not end.
  for (std::vector<std::uint8_t> frame(frame_bytes); read_frame(*child, frame); frame.assign(frame_bytes, 0)) {
    held.push_back(std::move(frame));
    if (held.size() < 3) continue;
    levels.push_back(vl_agent::motion::compare_frames(held.front(), held.back(), kAnalysisWidth));
    held.pop_front();
  }
  // Closed before waiting: if reading stopped on an error, a child still writing could block on a
  // full pipe and wait() would hang.
  child->close_stdout();
  (void)child->wait();  // its exit status says nothing the frames did not

  std::vector<MotionSpan> spans = spans_of_levels(levels);
  // Fewer than three frames give no level and end here too. The failure is not cached, so the next
  // call tries again.
  if (spans.empty()) return vl::Err("could not read the video");
  MotionCache& cache = motion_cache();
  std::lock_guard hold(cache.lock);
  cache.entries.emplace_back(video, spans);
  return spans;
}

// Each file is measured from its own zero and then shifted by its start. The files have to be in
// ascending order of start, since each is cut off where the next begins. If one cannot be measured
// the whole call fails.
vl::Result<std::vector<MotionSpan>, std::string> measure_recording_motion(
    const std::filesystem::path& first, const std::vector<vl_session::source::LaterFile>& later,
    std::uint32_t video_width, std::uint32_t video_height) {
  std::vector<vl_session::source::LaterFile> files = {{first, 0}};
  files.insert(files.end(), later.begin(), later.end());
  std::vector<MotionSpan> out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto spans = measure_motion(files[i].path, video_width, video_height);
    if (!spans) return vl::Err(std::move(spans.error()));
    const double start = files[i].start_ms;
    const double next = i + 1 < files.size() ? files[i + 1].start_ms : std::numeric_limits<double>::infinity();
    for (MotionSpan span : *spans) {
      span.start_ms += start;
      // A file that runs past the next start is trimmed: with the next at 10000, an end of 10400
      // becomes 10000. The last file has no such limit.
      span.end_ms = std::min(span.end_ms + start, next);
      // Drops spans that lie wholly behind the cut.
      if (!(span.start_ms < span.end_ms)) continue;
      if (!out.empty() && out.back().level == span.level) {
        out.back().end_ms = span.end_ms;
      } else {
        if (!out.empty()) span.start_ms = out.back().end_ms;  // no gap where a session's file ran short
        out.push_back(span);
      }
    }
  }
  return out;
}

}  // namespace vl_services::host
