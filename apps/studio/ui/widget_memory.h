#pragma once
// What the widget kit keeps between frames beside the toolkit's own memory: times and texts per
// widget id (the toolkit's storage holds neither doubles nor strings), animated values, and each
// window's running counter of automatic widget ids, which starts again every frame.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace vorelle::ui {

class WidgetMemory {
 public:
  std::optional<double> time(std::uint32_t id) const;
  void set_time(std::uint32_t id, double seconds);

  // A text kept under `id` until it is forgotten (a panel's pending choice, a working name).
  const std::string* text(std::uint32_t id) const;
  void set_text(std::uint32_t id, std::string value);
  void forget_text(std::uint32_t id);

  // Moves the value of `id` linearly towards `target` (0 or 1) by `delta / duration`; a new id
  // starts at its target. Returns the value now.
  float animate(std::uint32_t id, float target, float delta_seconds, float duration_seconds);

  // The automatic id the next widget of `window` gets, and the step past it.
  std::uint32_t next_auto_id(std::uint32_t window) const;
  void advance_auto_id(std::uint32_t window);

  void begin_frame() { counters_.clear(); }

  // Pairs of floats per widget id that survive a restart: the runner saves them with the
  // window state (the toolkit's settings file, section "[Vorelle][Kept]").
  std::optional<std::pair<float, float>> kept_pair(std::uint32_t id) const;
  void keep_pair(std::uint32_t id, std::pair<float, float> value);
  void forget_pair(std::uint32_t id);
  // The settings file's lines of the kept pairs ("0x1234abcd=0.5,0.25"), and the reading of one.
  std::string kept_lines() const;
  void read_kept_line(std::string_view line);

 private:
  std::map<std::uint32_t, std::pair<float, float>> kept_;
  std::unordered_map<std::uint32_t, double> times_;
  std::unordered_map<std::uint32_t, std::string> texts_;
  std::unordered_map<std::uint32_t, float> animations_;
  std::unordered_map<std::uint32_t, std::uint32_t> counters_;
};

}  // namespace vorelle::ui
