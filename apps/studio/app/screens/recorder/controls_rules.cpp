/*
 * Turns the recording bar's state into decisions, sentences, numbers and rectangles, keeping
 * nothing between calls; push_level alone changes an argument. A frame's input goes through
 * decide, which asks countdown_shown whether the launch must still wait and pause_call what a
 * pause click means. The notices build on each other: unmade_project_notice begins with
 * stopped_notice, which hands over to kept_notice when no track is short. Kept lengths are
 * milliseconds and the timer is whole seconds, so stopped_at reconciles the two before they are
 * compared.
 */
#include "app/screens/recorder/controls_rules.h"

#include <algorithm>
#include <cmath>

namespace vorelle::recorder::controls {

bool countdown_shown(std::uint64_t total_ms, std::uint64_t remaining_ms, bool camera_starting) {
  // A slow camera keeps the bar up even with a total of 0 or with the time run out.
  return (remaining_ms > 0 && total_ms != 0) || camera_starting;
}

PauseCall pause_call(vl_capture::RecorderStatus::State status, bool clicked) {
  using State = vl_capture::RecorderStatus::State;
  if (!clicked) return PauseCall::None;
  if (status == State::Paused) return PauseCall::StartSession;
  if (status == State::Recording) return PauseCall::EndSession;
  return PauseCall::None;
}

bool shows_paused(vl_capture::RecorderStatus::State status, PauseCall waiting) {
  // A waiting call outranks the status, which still tells the state before the click.
  if (waiting == PauseCall::EndSession) return true;
  if (waiting == PauseCall::StartSession) return false;
  return status == vl_capture::RecorderStatus::State::Paused;
}

Decision decide(const FrameInput& in) {
  using State = vl_capture::RecorderStatus::State;
  Decision d;
  switch (in.phase) {
    case PhaseKind::Countdown:
      // While disk_waiting holds the launch back, the branch below still takes Cancel and Escape.
      if (!countdown_shown(in.total_ms, in.remaining_ms, in.camera_starting) && !in.disk_waiting) d.step = Step::Launch;
      else if (in.cancel_clicked || in.escape) d.step = Step::Cancel;
      return d;
    case PhaseKind::Finishing:
      return d;
    case PhaseKind::Recording:
      break;
  }
  // Returns before the clicks are read, so a failed recording gets no pause call or marker from
  // this frame.
  if (in.status.state == State::Failed) {
    d.step = Step::StatusFailed;
    return d;
  }
  // Pause and marker are set apart from the step, so one frame can carry a marker and Finish
  // together.
  d.pause = pause_call(in.status.state, in.pause_clicked);
  d.add_marker = in.marker_clicked;
  if (in.delete_clicked) d.step = Step::Delete;
  else if (in.restart_clicked) d.step = Step::StartOver;
  else if (in.escape || in.finish_clicked) d.step = Step::Finish;
  return d;
}

std::string stop_cause(const vl_capture::RecordingStop& stop) {
  if (stop.cause == vl_capture::RecordingStop::Cause::DiskFull) return "The disk is full";
  return "The " + stop.recorder + " recorder failed (" + stop.reason + ")";
}

namespace {

// Recorded ms as the notices say them: "4.0 s", to the nearest tenth; what is not a number is 0.
std::string seconds_text(double ms) {
  const double kept = std::isfinite(ms) ? std::max(ms, 0.0) : 0.0;
  // Rounding to whole tenths before splitting lets the carry reach the seconds: 3960 ms gives 40
  // tenths, "4.0 s".
  const auto tenths = std::uint64_t(std::llround(kept / 100));
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// The timer's seconds at the stop, or the whole seconds kept where more were: the video's end
// comes after the moment asked, and the notice never says less than the project holds.
std::uint64_t stopped_at(std::uint64_t seconds, double kept_ms) {
  if (!std::isfinite(kept_ms) || kept_ms <= 0) return seconds;
  // The cap keeps the conversion to an integer within range. The division's fraction is dropped:
  // with the timer at 12, 12900 ms kept stays 12 and 13200 ms gives 13.
  return std::max(seconds, std::uint64_t(std::min(kept_ms / 1000, 1e15)));
}

}  // namespace

std::string kept_notice(const std::string& cause, std::uint64_t seconds, double kept_ms) {
  seconds = stopped_at(seconds, kept_ms);
  const std::string stopped = cause + ": the recording stopped at " + timer_text(seconds);
  const double kept = std::isfinite(kept_ms) ? std::max(kept_ms, 0.0) : 0.0;
  // With the timer at 12, 11500 ms still counts as kept whole; 11400 ms is told as "its first 11.4
  // s".
  if (kept + 500 >= double(seconds) * 1000) return stopped + " and was kept";
  return stopped + " and its first " + seconds_text(kept) + " were kept";
}

bool tracks_fall_short(double kept_ms, const std::vector<vl_capture::KeptTrack>& tracks) {
  // The comparison is strict: against 12000 ms, a track of 11501 ms holds all and one of 11500 ms
  // falls short. A lost track has no length and falls short too; an empty list does not.
  const auto holds_all = [&](const vl_capture::KeptTrack& t) { return t.kept_ms && *t.kept_ms + 500 > kept_ms; };
  return !std::all_of(tracks.begin(), tracks.end(), holds_all);
}

std::string finish_loss_cause(bool disk_full) {
  return disk_full ? "The disk is full" : "A recorder could not write all it had recorded";
}

std::string stopped_notice(const std::string& cause, std::uint64_t seconds, double kept_ms,
                           const std::vector<vl_capture::KeptTrack>& tracks) {
  // kept_notice gets the timer's seconds unraised because it calls stopped_at itself.
  if (!tracks_fall_short(kept_ms, tracks)) return kept_notice(cause, seconds, kept_ms);
  seconds = stopped_at(seconds, kept_ms);
  std::string text = cause + ": the recording stopped at " + timer_text(seconds);
  for (const vl_capture::KeptTrack& t : tracks) {
    text += "; the " + t.name + " track ";
    // The lost case must come first, since the branches after it read the length. They measure
    // against the timer, not kept_ms: at 12 s, a track of 11600 ms "was kept" and one of 3200 ms
    // "kept its first 3.2 s".
    if (!t.kept_ms) text += "was lost";
    else if (*t.kept_ms + 500 > double(seconds) * 1000) text += "was kept";
    else text += "kept its first " + seconds_text(*t.kept_ms);
  }
  return text;
}

std::string unmade_project_notice(const std::string& cause, std::uint64_t seconds, double kept_ms,
                                  const std::vector<vl_capture::KeptTrack>& tracks,
                                  const std::filesystem::path& folder, const std::string& why) {
  return stopped_notice(cause, seconds, kept_ms, tracks) + ". " + kept_without_project_notice(folder, why);
}

std::string kept_without_project_notice(const std::filesystem::path& folder, const std::string& why) {
  return "The recording is in the folder " + folder.string() + ", but its project could not be made: " + why;
}

std::string timer_text(std::uint64_t seconds) {
  const std::uint64_t s = seconds % 60;
  // The zero is put in by hand for seconds below 10: 3725 gives "62:05".
  return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

double recorded_ms(const vl_capture::RecordingInfo& info, std::optional<double> running_start_ms, double now_ms) {
  double ms = 0;
  // Pauses lie between sessions and so are not counted: sessions of 4000 and 2000 ms and one
  // running for 1000 ms make 7000, however long the gaps. now_ms must be on the same clock as the
  // running start.
  for (const auto& s : info.sessions) ms += s.process_end_ms - s.process_start_ms;
  if (running_start_ms) ms += now_ms - *running_start_ms;
  return ms;
}

float bar_half_width(PhaseKind phase, bool microphone) {
  switch (phase) {
    case PhaseKind::Countdown: return 148;
    case PhaseKind::Recording: return microphone ? 134.5f : 123.5f;
    case PhaseKind::Finishing: return 78;
  }
  return 78;
}

ui::Rect bar_rect(ui::Rect area, float w) {
  const float cx = (area.min.x + area.max.x) / 2, cy = area.max.y - 32;
  return {{cx - w, cy - 22}, {cx + w, cy + 22}};
}

float meter_value(float level) {
  // The floor keeps zero and negative levels out of the logarithm. A level of 0.1 is -20 dB, so
  // (-20 + 50) / 50 gives 0.6.
  return std::clamp((20 * std::log10(std::max(level, 0.000001f)) + 50) / 50, 0.0f, 1.0f);
}

void push_level(std::deque<float>& history, float value) {
  history.push_back(value);
  while (history.size() > 4) history.pop_front();
}

std::array<ui::Rect, 4> meter_bars(float meter_left, float y, const std::deque<float>& history) {
  std::array<ui::Rect, 4> out{};
  const float c = meter_left + 11;
  // The min keeps this unsigned subtraction from wrapping when the history holds more than four
  // values.
  const std::size_t missing = 4 - std::min<std::size_t>(history.size(), 4);
  for (std::size_t i = 0; i < 4; ++i) {
    // Values fill from the right: with two in the history, bars 0 and 1 are 0, bar 2 takes
    // history[0] and bar 3 history[1].
    const float v = i < missing ? 0 : history[history.size() - (4 - i)];
    // Silence still shows as a bar 2 tall; a value of 1 fills the full 14.
    const float h = std::max(v * 14, 2.0f);
    // Each bar has a 3.5 wide slot and is 2 wide in it. With meter_left 0, the first runs from 4.5
    // to 6.5 and the last from 15 to 17.
    const float left = c - 7 + 3.5f * float(i) + 0.5f, right = c - 7 + 3.5f * float(i + 1) - 1;
    out[i] = {{left, y + 7 - h}, {right, y + 7}};
  }
  return out;
}

std::string marker_hover(std::size_t n) {
  return n > 0 ? "Start a chapter here (" + std::to_string(n) + " marked)" : "Start a chapter here";
}

std::optional<std::string> marker_badge(std::size_t n) {
  if (n == 0) return std::nullopt;
  return std::to_string(std::min<std::size_t>(n, 99));
}

// Adding 999 before the integer division rounds up: 2001 and 3000 both give 3, 1 gives 1, and 0
// stays 0.
std::uint64_t countdown_digit(std::uint64_t remaining_ms) { return (remaining_ms + 999) / 1000; }

}  // namespace vorelle::recorder::controls
