// The Recorder's watch over a recording that runs: the room left on its disk and the health of
// the recorders' ffmpeg processes (ended, or hung), so that a recording that cannot go on ends
// while what it wrote can still be finished.

#include <algorithm>

#include "recorder_state.h"
#include "vl_capture/disk_room.h"

namespace vl_capture {
namespace {

// The disk's filling rate is measured over at least this long.
constexpr double kRateOverMs = 1000;
// The recorders' health is looked at this often, however often the watch is called (the bar
// calls it at every frame): a look reads every thread's /proc entry of each ffmpeg, which at
// every frame took a recording's interface more processor than its drawing, while the liveness
// rule's limits are a second and more.
constexpr double kHealthEveryMs = 250;

using detail::kRecorderComponent;
using detail::RecorderState;

std::optional<RecordingStop> disk_full(RecorderState& s, double now_ms) {
  if (!s.parts.free_bytes) return std::nullopt;
  const std::optional<std::uint64_t> free = s.parts.free_bytes(s.options.output_dir);
  if (!free) return std::nullopt;
  // What the disk lost over a second or more is taken as the recording's writing (another
  // program's counts too, which only stops the recording earlier).
  if (!s.watched_ms || !s.watched_free) {
    s.watched_ms = now_ms;
    s.watched_free = free;
  } else if (now_ms - *s.watched_ms >= kRateOverMs) {
    if (*free < *s.watched_free) {
      const double rate = double(*s.watched_free - *free) * 1000.0 / (now_ms - *s.watched_ms);
      s.most_bytes_per_second = std::max(s.most_bytes_per_second, rate);
    }
    s.watched_ms = now_ms;
    s.watched_free = free;
  }
  const std::uint64_t keep = room_to_finish(s.most_bytes_per_second);
  if (*free >= keep) return std::nullopt;
  // The recorders write on until they are stopped: the room held for them is theirs now, not
  // once the finish begins.
  detail::give_room_to_recorders(s);
  s.log.error(kRecorderComponent, "The disk is almost full: freeBytes=" + std::to_string(*free) +
                                      " kept=" + std::to_string(keep) + "; the recording stops");
  return RecordingStop{RecordingStop::Cause::DiskFull, {}, {}};
}

}  // namespace

std::optional<RecordingStop> detail::recorder_failed(RecorderState& s) {
  auto failed = [&](std::string recorder, std::string reason) {
    s.log.error(kRecorderComponent, "The " + recorder + " recorder failed: " + reason + "; the recording stops");
    return RecordingStop{RecordingStop::Cause::RecorderFailed, std::move(recorder), std::move(reason)};
  };
  if (s.display && !s.display_shut_down) {
    if (auto ended = s.display->ended()) return failed("display", std::move(*ended));
  }
  if (s.microphone) {
    if (auto why = s.microphone->failure()) return failed("microphone", std::move(*why));
  }
  if (s.system_audio) {
    if (auto why = s.system_audio->failure()) return failed("system audio", std::move(*why));
  }
  if (s.camera) {
    if (auto why = s.camera->failure()) return failed("camera", std::move(*why));
  }
  return std::nullopt;
}

std::optional<RecordingStop> Recorder::watch() {
  RecorderState& s = *s_;
  if (s.stopped) return std::nullopt;
  // The disk at every look, as another program can fill it at once and the recorders' writes
  // fail from then on (a statvfs is cheap); the recorders too, which costs them a glance at
  // what their threads noted and, every kHealthEveryMs, at their processes.
  const double now_ms = s.parts.process_time_ms();
  if (auto stop = disk_full(s, now_ms)) return stop;
  if (s.health_looked_ms && now_ms - *s.health_looked_ms < kHealthEveryMs) return s.health;
  s.health_looked_ms = now_ms;
  s.health = detail::recorder_failed(s);
  return s.health;
}

bool Recorder::disk_lags() const {
  const RecorderState& s = *s_;
  if (s.stopped) return false;
  return (s.display && !s.display_shut_down && s.display->disk_lags()) || (s.microphone && s.microphone->disk_lags()) ||
         (s.system_audio && s.system_audio->disk_lags()) || (s.camera && s.camera->disk_lags());
}

}  // namespace vl_capture
