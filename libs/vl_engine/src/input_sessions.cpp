/*
 * Joins the input tracks of several sessions into one track on a shared clock, taking the sessions
 * in the given order. Samples and carets are sorted at the end, while clicks and key presses stay
 * in the order they were appended; for clicks, a flag tells whether that is also time order.
 */
#include "vl_engine/input_sessions.h"

#include "vl_core/total_order.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vl_engine {
namespace {

// Moves each timed element of `from` onto the recording's clock and appends the ones the
// session showed.
template <typename T>
void append_in_session(std::vector<T>& into, std::vector<T>& from, const SessionInput& s) {
  for (T& item : from) {
    // The limit is in session time, so it is tested before the shift. With a start of 10000 and a
    // duration of 5000, an item at -20 lands on 10000, one at 5000 on 15000, and one at 5001 is
    // dropped.
    if (s.duration_ms && item.time_ms > *s.duration_ms) continue;
    item.time_ms = s.start_ms + std::max(item.time_ms, 0.0);
    into.push_back(std::move(item));
  }
}

std::uint64_t name_index(std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<std::uint64_t>(it - names.begin());
  names.push_back(name);
  return names.size() - 1;
}

}  // namespace

InputTrack join_sessions(std::vector<SessionInput> sessions) {
  InputTrack out;
  out.clicks_in_time_order = true;
  for (SessionInput& s : sessions) {
    InputTrack& t = s.track;
    // Each session numbers its cursor names itself.
    for (CursorSample& sample : t.samples) {
      if (sample.cursor >= t.cursor_names.size()) continue;
      // Has to happen before the samples are moved into the joined track below.
      sample.cursor = name_index(out.cursor_names, t.cursor_names[sample.cursor]);
    }
    const std::size_t clicks_before = out.clicks.size();
    append_in_session(out.samples, t.samples, s);
    append_in_session(out.clicks, t.clicks, s);
    append_in_session(out.carets, t.carets, s);
    append_in_session(out.key_presses, t.key_presses, s);
    // Checks only the seam between the last earlier click and this session's first; the session's
    // own flag covers the rest. There is no seam when either side has no clicks.
    const bool follows = clicks_before == 0 || clicks_before == out.clicks.size() ||
                         out.clicks[clicks_before - 1].time_ms <= out.clicks[clicks_before].time_ms;
    out.clicks_in_time_order = out.clicks_in_time_order && t.clicks_in_time_order && follows;
  }
  // Sessions of unknown length may overlap the next one.
  vl::stable_sort_by_total_order(out.samples, &CursorSample::time_ms);
  vl::stable_sort_by_total_order(out.carets, &CaretSample::time_ms);
  return out;
}

}  // namespace vl_engine
