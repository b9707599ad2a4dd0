/*
 * The link decides: with one, the stored start is ignored and the segments alone give the time.
 */
#include "app/editor/layer_start.h"

namespace vorelle::editor {

std::optional<double> timeline_start(const vl_project::Clip& clip,
                                     std::span<const vl_engine::TimelineSegment> segments) {
  if (!clip.link) return clip.output_start_ms;
  return vl_engine::timeline::output_time_of(segments, clip.link->source_ms);
}

}  // namespace vorelle::editor
