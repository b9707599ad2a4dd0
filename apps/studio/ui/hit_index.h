#pragma once
// The hit rectangles of many widgets of one layout, kept so that later frames that do not lay
// those widgets out again still take part in the hover with them (`Interaction::keep_hits`) and
// find the few widgets the pointer or the held button is on. Lookups are binary searches over
// the rectangles sorted by their left edge: a frame's cost does not grow with their number.

#include "ui/interact.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vorelle::ui {

class HitIndex {
 public:
  struct Hit {
    std::uint32_t id = 0;
    Rect rect;
    std::uint32_t item = 0;  // what the caller laid the widget out for
  };

  void clear();
  // In drawing order: a later hit is on top of an earlier one.
  void add(std::uint32_t id, Rect rect, std::uint32_t item);
  // Sorts for the lookups; after the last add().
  void seal();

  // The top hit containing `p`, as the last of the added hits that contains it.
  const Hit* top_at(Vec2 p) const;
  // The items of the hits containing `p` and of the hit with the id `held`, ascending, each once.
  void items_at(std::optional<Vec2> p, std::optional<std::uint32_t> held, std::vector<std::uint32_t>& out) const;

 private:
  std::vector<Hit> hits_;                // drawing order
  std::vector<std::uint32_t> by_left_;   // positions in hits_ of the rectangles that hold points, by left edge
  std::vector<float> reach_;             // reach_[i]: the furthest right edge among by_left_[0..i]
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_id_;  // (id, position), sorted
  Rect bounds_;                          // around every rectangle of by_left_

  template <class F>
  void each_containing(Vec2 p, F&& f) const;
};

}  // namespace vorelle::ui
