/*
 * Holds widget state in maps keyed by id, and derives automatic ids from a counter per window.
 * Asking for the next id leaves the counter alone, so the same id comes back until the counter is
 * advanced. Kept pairs are written out as text lines and read back one at a time.
 */
#include "ui/widget_memory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace vorelle::ui {

std::optional<double> WidgetMemory::time(std::uint32_t id) const {
  const auto it = times_.find(id);
  if (it == times_.end()) return std::nullopt;
  return it->second;
}

void WidgetMemory::set_time(std::uint32_t id, double seconds) { times_[id] = seconds; }

const std::string* WidgetMemory::text(std::uint32_t id) const {
  const auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : &it->second;
}

void WidgetMemory::set_text(std::uint32_t id, std::string value) { texts_[id] = std::move(value); }

void WidgetMemory::forget_text(std::uint32_t id) { texts_.erase(id); }

float WidgetMemory::animate(std::uint32_t id, float target, float delta_seconds, float duration_seconds) {
  const auto [it, fresh] = animations_.try_emplace(id, target);
  if (fresh) return target;
  // With a delta of 0.05 and a duration of 0.2 the step is 0.25, so 0 reaches 1 in four calls; min
  // and max stop it from overshooting. A duration of zero or less steps by 1, which covers the
  // whole way between 0 and 1 at once.
  const float step = duration_seconds > 0 ? delta_seconds / duration_seconds : 1.0f;
  float& v = it->second;
  v = v < target ? std::min(target, v + step) : std::max(target, v - step);
  return v;
}

std::uint32_t WidgetMemory::next_auto_id(std::uint32_t window) const {
  const auto it = counters_.find(window);
  const std::uint32_t n = it == counters_.end() ? 0 : it->second;
  // A mix of the window and the counter (splitmix-style), so neighbouring counters differ widely.
  std::uint64_t x = (std::uint64_t{window} << 32) ^ (n + 0x9e3779b97f4a7c15ull);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  // Only 32 of the 64 mixed bits are kept, so distinct inputs can, rarely, share an id.
  return static_cast<std::uint32_t>(x ^ (x >> 31));
}

void WidgetMemory::advance_auto_id(std::uint32_t window) { ++counters_[window]; }

std::optional<std::pair<float, float>> WidgetMemory::kept_pair(std::uint32_t id) const {
  const auto it = kept_.find(id);
  if (it == kept_.end()) return std::nullopt;
  return it->second;
}

void WidgetMemory::keep_pair(std::uint32_t id, std::pair<float, float> value) { kept_[id] = value; }

void WidgetMemory::forget_pair(std::uint32_t id) { kept_.erase(id); }

std::string WidgetMemory::kept_lines() const {
  std::string out;
  char line[64];
  for (const auto& [id, v] : kept_) {
    // Nine significant digits restore a float exactly. The longest line takes 43 characters, well
    // within the buffer.
    std::snprintf(line, sizeof line, "0x%08x=%.9g,%.9g\n", id, static_cast<double>(v.first),
                  static_cast<double>(v.second));
    out += line;
  }
  return out;
}

void WidgetMemory::read_kept_line(std::string_view line) {
  // A line that does not read as a whole is ignored: the file is the toolkit's, edited by hand at worst.
  if (!line.starts_with("0x")) return;
  const char* end = line.data() + line.size();
  std::uint32_t id = 0;
  // from_chars does not accept a "0x" prefix in base 16, hence the two characters skipped.
  auto r = std::from_chars(line.data() + 2, end, id, 16);
  if (r.ec != std::errc{} || r.ptr == end || *r.ptr != '=') return;
  float a = 0, b = 0;
  r = std::from_chars(r.ptr + 1, end, a);
  if (r.ec != std::errc{} || r.ptr == end || *r.ptr != ',') return;
  r = std::from_chars(r.ptr + 1, end, b);
  // The second number must end the line, so a trailing newline or space rejects it. from_chars
  // also reads "inf" and "nan", which are refused here.
  if (r.ec != std::errc{} || r.ptr != end || !std::isfinite(a) || !std::isfinite(b)) return;
  kept_[id] = {a, b};
}

}  // namespace vorelle::ui
