/*
 * Finds the rectangles holding a point from their positions sorted by left edge, beside a running
 * maximum of right edges. Hits gather through add(), and seal() rebuilds the lookup tables from
 * them. Both queries share one walk: top_at() keeps the highest position, items_at() collects
 * items and adds those of the held id.
 */
#include "ui/hit_index.h"

#include <algorithm>
#include <limits>

namespace vorelle::ui {

void HitIndex::clear() {
  hits_.clear();
  by_left_.clear();
  reach_.clear();
  by_id_.clear();
  bounds_ = {};
}

void HitIndex::add(std::uint32_t id, Rect rect, std::uint32_t item) { hits_.push_back({id, rect, item}); }

void HitIndex::seal() {
  by_left_.clear();
  reach_.clear();
  by_id_.clear();
  bounds_ = {};
  for (std::uint32_t i = 0; i < hits_.size(); ++i) {
    // Entered before the rectangle is checked, so a held id is found even when its rectangle is
    // empty.
    by_id_.emplace_back(hits_[i].id, i);
    // An empty or NaN rectangle contains no point (and NaN edges could not be sorted).
    const Rect& r = hits_[i].rect;
    if (!(r.min.x < r.max.x && r.min.y < r.max.y)) continue;
    bounds_ = by_left_.empty() ? r
                               : Rect{{std::min(bounds_.min.x, r.min.x), std::min(bounds_.min.y, r.min.y)},
                                      {std::max(bounds_.max.x, r.max.x), std::max(bounds_.max.y, r.max.y)}};
    by_left_.push_back(i);
  }
  std::sort(by_id_.begin(), by_id_.end());
  std::stable_sort(by_left_.begin(), by_left_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return hits_[a].rect.min.x < hits_[b].rect.min.x; });
  float reach = -std::numeric_limits<float>::infinity();
  // Right edges 50, 20, 90 give 50, 50, 90: the values never fall, so a walk leftwards can stop
  // early.
  for (const std::uint32_t i : by_left_) reach_.push_back(reach = std::max(reach, hits_[i].rect.max.x));
}

// Calls `f(position)` for every hit containing `p`: those starting left of it, back to the last
// one whose run of rectangles still reaches it.
template <class F>
void HitIndex::each_containing(Vec2 p, F&& f) const {
  if (!bounds_.contains(p)) return;
  const auto end = std::upper_bound(by_left_.begin(), by_left_.end(), p.x,
                                    [&](float x, std::uint32_t i) { return x < hits_[i].rect.min.x; });
  for (auto i = static_cast<std::size_t>(end - by_left_.begin()); i-- > 0;) {
    // No rectangle further left passes p.x either: with reaches 50, 50, 90 and p.x = 60, only the
    // last is tested.
    if (!(reach_[i] > p.x)) break;
    if (hits_[by_left_[i]].rect.contains(p)) f(by_left_[i]);
  }
}

const HitIndex::Hit* HitIndex::top_at(Vec2 p) const {
  std::optional<std::uint32_t> top;
  // The walk follows left edges, not drawing order, so the highest position must be picked out.
  each_containing(p, [&](std::uint32_t i) { top = std::max(top.value_or(i), i); });
  return top ? &hits_[*top] : nullptr;
}

void HitIndex::items_at(std::optional<Vec2> p, std::optional<std::uint32_t> held,
                        std::vector<std::uint32_t>& out) const {
  out.clear();
  if (p) each_containing(*p, [&](std::uint32_t i) { out.push_back(hits_[i].item); });
  if (held) {
    // Position 0 sorts lowest, so this lands on the id's first entry.
    const auto it = std::lower_bound(by_id_.begin(), by_id_.end(), std::pair{*held, std::uint32_t{0}});
    for (auto at = it; at != by_id_.end() && at->first == *held; ++at) out.push_back(hits_[at->second].item);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace vorelle::ui
