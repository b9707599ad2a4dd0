/*
 * Picks the last listed file that has started by a time, else the first, and the time within it;
 * NaN gives the first file at 0.
 */
#include "vl_session/later_file.h"

#include <algorithm>
#include <cmath>

namespace vl_session::source {

FileTime file_at(const std::filesystem::path& first, const std::vector<LaterFile>& later, double t_ms) {
  FileTime at{&first, std::isnan(t_ms) ? 0 : std::max(t_ms, 0.0)};
  for (const LaterFile& file : later) {
    if (file.start_ms <= t_ms) at = {&file.path, std::max(t_ms - file.start_ms, 0.0)};
  }
  return at;
}

}  // namespace vl_session::source
