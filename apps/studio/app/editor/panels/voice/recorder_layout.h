#pragma once
// The arithmetic of the floating voice-over recorder panel: where its centre lies in the host
// area, how the meter's bars read the history, the running time and the recording mark's pulse.

#include "ui/interact.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace vorelle::voice {

inline constexpr ui::Vec2 kRecorderSize{512, 44};
inline constexpr std::size_t kMeterHistory = 32;
inline constexpr std::size_t kMeterBars = 14;

// The centre clamped to [x0 + 260, x1 − 260] × [y0 + 26, y1 − 26]; a range that is empty or a
// single point gives its middle.
ui::Vec2 clamp_recorder_centre(ui::Rect host, ui::Vec2 centre);
// The stored fractions of the host's size from its top-left corner, clamped; with none the
// middle of the area horizontally and 30 px below its top.
ui::Vec2 recorder_centre(ui::Rect host, std::optional<std::pair<float, float>> stored);
std::pair<float, float> centre_fractions(ui::Rect host, ui::Vec2 centre);

// Bar 13 shows the newest value, bar i the one 13 − i steps older; missing values read 0.
std::array<float, kMeterBars> meter_bars(const std::deque<float>& history);
// Appends a meter value, keeping the newest 32.
void push_meter_value(std::deque<float>& history, float value);

// A take's warnings: silent after 2 s with fewer than 4 voiced windows; too loud while the
// latest clip is less than 1.5 s old.
struct TakeWarnings {
  bool silent = false, too_loud = false;
};
TakeWarnings take_warnings(std::chrono::milliseconds elapsed, std::uint32_t voiced_windows,
                           std::optional<std::chrono::milliseconds> since_last_clip);
// The recording panel's line: the warning, else the microphone's label.
std::string recording_line(const TakeWarnings& w, const std::string& label);

// Whole minutes, a colon and two-digit seconds of the whole seconds of `elapsed_s`: 0:07, 12:30.
std::string take_time_text(double elapsed_s);
// The recording mark's strength at `t` seconds: 0.55 to 1, once a second.
float recording_pulse(double t);

}  // namespace vorelle::voice
