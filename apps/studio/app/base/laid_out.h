#pragma once
// The rectangle of a piece not laid out yet, which the screens keep until their first frame.

#include "ui/interact.h"

#include <limits>

namespace vorelle::base {

// A rectangle with its minimum at +infinity and its maximum at -infinity: not laid out yet.
inline constexpr ui::Rect kNotLaidOut{{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()},
                                      {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}};
inline bool laid_out(const ui::Rect& r) { return r.min.x <= r.max.x && r.min.y <= r.max.y; }

}  // namespace vorelle::base
