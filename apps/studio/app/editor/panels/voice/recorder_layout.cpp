/*
 * Works out the recorder panel's place, meter bars, warnings and texts from plain values, keeping
 * no state of its own. The panel's centre is stored as fractions of the host area, so it keeps its
 * relative place when the area changes size, and is clamped again each time it is read back.
 */
#include "app/editor/panels/voice/recorder_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorelle::voice {
namespace {

// Half of kRecorderSize is 256 by 22, so these limits keep a 4 px margin around the panel.
constexpr float kHalfWidth = 260, kHalfHeight = 26, kDefaultTop = 30;

float clamp_axis(float v, float lo, float hi) {
  // std::clamp is undefined when lo exceeds hi. A host from 0 to 400 gives lo 260 and hi 140, and
  // the panel is centred at 200.
  if (!(lo < hi)) return (lo + hi) / 2;
  return std::clamp(v, lo, hi);
}

}  // namespace

ui::Vec2 clamp_recorder_centre(ui::Rect h, ui::Vec2 c) {
  return {clamp_axis(c.x, h.min.x + kHalfWidth, h.max.x - kHalfWidth),
          clamp_axis(c.y, h.min.y + kHalfHeight, h.max.y - kHalfHeight)};
}

ui::Vec2 recorder_centre(ui::Rect h, std::optional<std::pair<float, float>> stored) {
  const ui::Vec2 wanted = stored ? ui::Vec2{stored->first * h.width() + h.min.x, stored->second * h.height() + h.min.y}
                                 : ui::Vec2{h.center().x, h.min.y + kDefaultTop};
  return clamp_recorder_centre(h, wanted);
}

// The inverse of the stored case in recorder_centre: in a host 1000 wide that starts at x 100, a
// centre at 600 gives 0.5, which leads back to 600. The host needs a width and height above zero.
std::pair<float, float> centre_fractions(ui::Rect h, ui::Vec2 c) {
  return {(c.x - h.min.x) / h.width(), (c.y - h.min.y) / h.height()};
}

std::array<float, kMeterBars> meter_bars(const std::deque<float>& history) {
  std::array<float, kMeterBars> bars{};
  const std::size_t n = std::min(history.size(), kMeterBars);
  // Both ends are read backwards, so three values fill bars 11 to 13 and leave the others at 0.
  for (std::size_t k = 0; k < n; ++k) bars[kMeterBars - 1 - k] = history[history.size() - 1 - k];
  return bars;
}

void push_meter_value(std::deque<float>& history, float value) {
  history.push_back(value);
  while (history.size() > kMeterHistory) history.pop_front();
}

TakeWarnings take_warnings(std::chrono::milliseconds elapsed, std::uint32_t voiced_windows,
                           std::optional<std::chrono::milliseconds> since_last_clip) {
  using std::chrono::milliseconds;
  return {elapsed > milliseconds(2000) && voiced_windows < 4, since_last_clip && *since_last_clip < milliseconds(1500)};
}

std::string recording_line(const TakeWarnings& w, const std::string& label) {
  // Loudness is tested first, so it wins when both warnings are set.
  if (w.too_loud) return "Too loud: lower the input volume";
  if (w.silent) return "No sound from " + label;
  return label;
}

std::string take_time_text(double elapsed_s) {
  // Cuts fractions off rather than rounding: 59.9 shows 0:59, and a negative time shows 0:00.
  const long long whole = static_cast<long long>(std::max(elapsed_s, 0.0));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

float recording_pulse(double t) {
  constexpr double kTwoPi = 6.283185307179586;
  // The cosine is mapped to 0..1, then to 0.55..1: full strength at t = 0, 0.55 at t = 0.5.
  return static_cast<float>((std::cos(kTwoPi * t) * 0.5 + 0.5) * 0.45 + 0.55);
}

}  // namespace vorelle::voice
