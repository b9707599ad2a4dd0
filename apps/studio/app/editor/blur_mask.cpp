/*
 * Adds a blur mask to the first scene at the playhead. The playhead is turned into recording time
 * and blur_mask_span finds how long the mask may run; only then is playback paused and the undo
 * step taken, so a refusal leaves no step behind.
 */
#include "app/editor/blur_mask.h"

#include "app/editor/editor_view.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/new_items.h"

#include <algorithm>
#include <cmath>

namespace vorelle::editor {

vl_project::Rect centred_mask_area(std::uint32_t width, std::uint32_t height) {
  const double w = width, h = height;
  // Equal margins centre the box: 0.35 + 0.3 + 0.35 across and 0.4 + 0.2 + 0.4 down. A 1920 × 1080
  // frame gives x 672, y 432, width 576, height 216.
  return {std::round(0.35 * w), std::round(0.4 * h), std::round(0.3 * w), std::round(0.2 * h)};
}

vl::Result<MaskSpan, std::string_view> blur_mask_span(std::span<const vl_project::Mask> masks, double t,
                                                      std::optional<double> recording_ms) {
  if (std::any_of(masks.begin(), masks.end(),
                  [&](const auto& m) { return m.source_start_ms <= t && t < m.source_end_ms; }))
    return vl::Err(std::string_view("There is already a mask here"));
  double end = t + kBlurMaskLongestMs;
  if (recording_ms) end = std::min(end, *recording_ms);
  for (const auto& m : masks)
    if (m.source_start_ms >= t) end = std::min(end, m.source_start_ms);
  // With t at 1000, a next mask at 1500 leaves exactly 500 ms and is accepted; one at 1400 is
  // refused. The negated form also refuses a NaN length.
  if (!(end - t >= kBlurMaskShortestMs)) return vl::Err(std::string_view("Not enough room for a mask here"));
  return MaskSpan{t, end};
}

void add_blur_mask(const EditorView& e) {
  if (e.project().scenes.empty()) return;
  const auto source = vl_engine::timeline::locate(e.session.segments, e.playhead);
  if (!source) return;
  const double duration = e.session.media.duration_ms;
  // A duration of 0 counts as unknown and sets no limit.
  const auto span = blur_mask_span(e.project().scenes.front().masks, *source,
                                   duration > 0 ? std::optional<double>(duration) : std::nullopt);
  if (!span) {
    e.set_status(std::string(span.error()));
    return;
  }
  const auto [w, h] = e.session.frame_size_at(e.playhead);
  vl_project::Mask mask = vl_project::new_mask("sensitive-data", span->start_ms, span->end_ms, {centred_mask_area(w, h)});
  e.actions.pause();
  e.snapshot_step();
  // Copied now because the mask is moved away on the next line.
  const std::string id = mask.id;
  e.project().scenes.front().masks.push_back(std::move(mask));
  e.project_changed();
  e.actions.select_mask(id);
  e.set_status("Added blur mask: drag it on the preview");
}

}  // namespace vorelle::editor
