#pragma once
// The input track: a recording's mouse and keyboard input condensed into the form every
// consumer reads (the zoom camera, automatic zooms, keystroke badges, the drawn cursor).
// Positions are relative to the captured area's top-left corner, times are ms on the
// recording's source clock (one session's from its start; see input_sessions.h for several).

#include "vl_core/geometry.h"
#include "vl_recording/input_event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl_engine {

struct CursorSample {
  double x = 0;
  double y = 0;
  std::uint64_t cursor = 0;  // index into InputTrack::cursor_names
  double time_ms = 0;
  friend bool operator==(const CursorSample&, const CursorSample&) = default;
};

struct InputClick {
  double time_ms = 0;
  double x = 0;
  double y = 0;
  bool is_press = false;
  bool is_right = false;
  friend bool operator==(const InputClick&, const InputClick&) = default;
};

struct CaretSample {
  double time_ms = 0;
  double x = 0;
  double y = 0;
  friend bool operator==(const CaretSample&, const CaretSample&) = default;
};

// One "keyDown" event.
struct KeyPress {
  std::vector<std::string> modifiers;
  std::optional<std::string> character;
  std::optional<std::uint32_t> key_code;
  double time_ms = 0;
  bool is_repeat = false;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

struct InputTrack {
  std::vector<CursorSample> samples;     // sorted by time
  std::vector<std::string> cursor_names;  // distinct shape names, in order of first use
  std::vector<InputClick> clicks;         // the click file's order
  std::vector<CaretSample> carets;        // inside the captured area, sorted by time
  std::vector<KeyPress> key_presses;      // the keystroke file's order: one per "keyDown" event
  // Every click is at or after the one before it (as the recorder writes them), so per-frame
  // lookups may binary-search the clicks instead of scanning them; their results are the same.
  bool clicks_in_time_order = false;

  friend bool operator==(const InputTrack&, const InputTrack&) = default;
};

// The captured screen area in screen coordinates.
// From `time_ms` on (the event files' process clock) the captured area's corner is at (x, y).
struct OriginMove {
  double time_ms = 0;
  double x = 0;
  double y = 0;
};

// Builds the track of one session's events. `origin_moves` is sorted by time; `start_ms` is
// the session's start on the process clock; a `shake_threshold` of 0 or less keeps every
// pointer sample, a larger one drops samples the pointer jumps away from for good.
InputTrack analyse_input(const std::vector<vl_recording::InputEvent>& moves,
                         const std::vector<vl_recording::InputEvent>& clicks,
                         const std::vector<vl_recording::InputEvent>& keystrokes, const vl::Rect& bounds,
                         const std::vector<OriginMove>& origin_moves, double start_ms, double shake_threshold);

}  // namespace vl_engine
