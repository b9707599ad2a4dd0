/*
 * Produces input events from a seeded random generator. Writer carries a clock, a pointer position
 * and the event lists, and its actions move the clock forward before they record, which keeps each
 * list in time order. synthetic_session repeats a glide, perhaps a click, perhaps some typing and
 * a pause until the clock is within three seconds of the end. All random draws share one
 * generator, so adding or reordering a draw changes everything after it.
 */
#include "synthetic_input.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <optional>
#include <string>
#include <vector>

namespace vl_tools {
namespace {

using vl_recording::InputEvent;

constexpr double kFrameMs = 1000.0 / 60;

struct Writer {
  vl_recording::SessionInputEvents events;
  std::mt19937_64 rng;
  SyntheticScreen screen;
  double now = 0;
  double x = 0;
  double y = 0;
  std::string cursor = "arrow";

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
  bool chance(double p) { return uniform(0, 1) < p; }

  // Both time stamps derive from now, the second by a constant offset, so the wall clock is not
  // read and a seed stays repeatable.
  InputEvent event(const char* type) {
    InputEvent e;
    e.type = type;
    e.process_time_ms = now;
    e.unix_time_ms = 1714566896000.0 + now;
    return e;
  }

  // The type's prefix picks the list: "mouseMoved" goes to the moves, "mouseDown" and "mouseUp" to
  // the clicks. Only the recorded position is rounded; x and y keep their fractions.
  void pointer(const char* type, std::optional<std::string> button = std::nullopt) {
    InputEvent e = event(type);
    e.x = std::round(x);
    e.y = std::round(y);
    e.cursor_id = cursor;
    e.button = std::move(button);
    (e.type.starts_with("mouseM") ? events.mouse_moves : events.mouse_clicks).push_back(std::move(e));
  }

  // An eased glide to (tx, ty) with a little hand tremor.
  void glide(double tx, double ty, double ms) {
    const double fx = x, fy = y;
    for (double t = kFrameMs; t <= ms; t += kFrameMs) {
      const double u = t / ms;
      // Smoothstep, with zero speed at both ends: u = 0.25 gives about 0.16 and u = 0.5 gives 0.5.
      const double eased = u * u * (3 - 2 * u);
      now += kFrameMs;
      x = fx + (tx - fx) * eased + uniform(-1.5, 1.5);
      y = fy + (ty - fy) * eased + uniform(-1.5, 1.5);
      pointer("mouseMoved");
    }
    // The loop can stop short of the target: a 360 ms glide records 21 moves, the last at u =
    // 0.97. Setting the position here also drops the last tremor, so a click lands on the target.
    x = tx;
    y = ty;
  }

  void click() {
    // Drawn once, so that press and release name the same button.
    const bool right = chance(0.1);
    now += uniform(40, 120);
    pointer("mouseDown", right ? "right" : "left");
    now += uniform(70, 150);
    pointer("mouseUp", right ? "right" : "left");
  }

  void key(const char* type, std::uint32_t code, std::string character, std::vector<std::string> modifiers,
           double caret_x, double caret_y) {
    InputEvent e = event(type);
    e.key_code = code;
    e.character = std::move(character);
    e.active_modifiers = std::move(modifiers);
    e.is_a_repeat = false;
    e.caret_x = caret_x;
    e.caret_y = caret_y;
    events.key_strokes.push_back(std::move(e));
  }

  // A burst of letters with the caret moving right, sometimes ended by a shortcut.
  void type_burst() {
    static constexpr std::uint32_t kLetterCodes[] = {0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46, 45, 31, 35};
    const int letters = static_cast<int>(uniform(5, 40));
    const double line_y = y + 20;
    double caret = x;
    cursor = "ibeam";
    for (int i = 0; i < letters; ++i) {
      now += uniform(90, 200);
      // The draw stays below 16 and is truncated to 0..15, so its bound must match the table's
      // length.
      const std::uint32_t code = kLetterCodes[static_cast<std::size_t>(uniform(0, 16))];
      // The remainder keeps the character within a to z: code 34 gives 8, which is 'i'.
      const std::string ch(1, static_cast<char>('a' + code % 26));
      key("keyDown", code, ch, {}, caret, line_y);
      now += uniform(30, 70);
      key("keyUp", code, ch, {}, caret, line_y);
      caret += 11;
    }
    if (chance(0.5)) {
      now += uniform(200, 400);
      key("keyDown", 1, "s", {"command"}, caret, line_y);
      now += 60;
      key("keyUp", 1, "s", {"command"}, caret, line_y);
    }
    cursor = "arrow";
  }
};

}  // namespace

vl_recording::SessionInputEvents synthetic_session(double duration_ms, std::uint64_t seed, double start_ms,
                                                            SyntheticScreen screen) {
  Writer w{{}, std::mt19937_64(seed), screen, start_ms, screen.width / 2, screen.height / 2, "arrow"};
  const double end = start_ms + duration_ms;
  while (w.now < end - 3000) {
    // Targets keep 40 away from the edges, so the tremor of up to 1.5 can't carry the pointer off
    // the screen.
    w.glide(w.uniform(40, screen.width - 40), w.uniform(40, screen.height - 40), w.uniform(350, 1500));
    if (w.chance(0.7)) w.click();
    if (w.chance(0.1)) w.type_burst();
    w.now += w.uniform(0, 400);  // a short pause
  }
  // events is a member, not a local variable, so without the move the lists would be copied.
  return std::move(w.events);
}

}  // namespace vl_tools
