/*
 * Turns recording markers into numbered chapters, after filtering, sorting and thinning them.
 */
#include <algorithm>
#include <cmath>

#include "vl_project/ids.h"
#include "vl_session/create/new_project.h"

namespace vl_session::create {

std::vector<vl_project::Chapter> chapters_from_markers(const std::vector<double>& markers, double duration_ms) {
  constexpr double kEdge = 1000;  // no chapter in the first or last second, none closer together
  std::vector<double> times;
  for (double m : markers)
    if (std::isfinite(m) && m >= kEdge && m <= duration_ms - kEdge) times.push_back(m);
  std::sort(times.begin(), times.end());
  std::vector<double> kept;
  // The gap is measured from the last kept marker: 2000, 2600 and 3000 keep 2000 and 3000, since
  // 2600 is too close and then no longer counts.
  for (double m : times)
    if (kept.empty() || m - kept.back() >= kEdge) kept.push_back(m);
  // Without a usable marker there is no chapter at 0 either.
  if (kept.empty()) return {};

  std::vector<vl_project::Chapter> chapters;
  auto add = [&chapters](double at) {
    vl_project::Chapter c;
    c.id = vl_project::new_id();
    c.title = "Chapter " + std::to_string(chapters.size() + 1);
    c.source_ms = at;
    chapters.push_back(std::move(c));
  };
  add(0);
  for (double m : kept) add(m);
  return chapters;
}

}  // namespace vl_session::create
