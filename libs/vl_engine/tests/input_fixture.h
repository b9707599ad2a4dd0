/*
 * Builds events and track entries with just the fields a test cares about, leaving the rest at
 * their defaults.
 */
#pragma once
// Input events and tracks for the input, camera, cursor, zoom and keystroke tests.

#include "vl_engine/input_track.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_engine::testing {

inline vl_recording::InputEvent pointer_event(std::string type, double t, std::optional<double> x,
                                            std::optional<double> y) {
  vl_recording::InputEvent e;
  e.type = std::move(type);
  e.process_time_ms = t;
  e.x = x;
  e.y = y;
  return e;
}

// Carries no position or caret; tests that need a caret set it on the returned event.
inline vl_recording::InputEvent key_event(std::string type, double t) {
  vl_recording::InputEvent e;
  e.type = std::move(type);
  e.process_time_ms = t;
  return e;
}

inline KeyPress key_press(double t) {
  KeyPress k;
  k.time_ms = t;
  return k;
}

// Takes the time first although CursorSample stores it last; the cursor index is 0, the first name
// in the track.
inline CursorSample sample(double t, double x, double y) { return {x, y, 0, t}; }
inline InputClick press(double t, double x = 0, double y = 0) { return {t, x, y, true, false}; }
inline InputClick release(double t, double x = 0, double y = 0) { return {t, x, y, false, false}; }

}  // namespace vl_engine::testing
