/*
 * Draws the speed chips and applies the one clicked. Each frame the stored time scales are turned
 * back into speeds to find the chip to highlight, and a click goes to the edit with either one
 * clip's index or none for the whole recording. The edit notes which moment the playhead shows,
 * takes the undo snapshot, rewrites the slices of the first scene, announces the change and then
 * returns the playhead to that moment.
 */
#include "app/editor/panels/sidebar/speed_chips.h"

#include "app/editor/editor_view.h"
#include "app/editor/item_sub_menus.h"
#include "vl_core/shortest_number.h"
#include "vl_engine/slice_edits.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/audio_clips.h"
#include "widgets/rows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vorelle::sidebar {
namespace {

constexpr double kSpeedMatch = 0.001;
// Floor for a stored time scale, so that a zero or negative one gives a huge finite speed instead
// of a division by zero.
constexpr double kSmallestScale = 0.000001;
constexpr double kWholeSlowest = 0.25, kWholeFastest = 16;

// A slice stores the inverse of its speed: a time scale of 0.5 plays at 2×.
double slice_speed(const vl_project::Slice& s) { return 1 / std::max(s.time_scale, kSmallestScale); }

std::vector<std::string> speed_chip_labels() {
  std::vector<std::string> labels;
  for (const double v : kSpeedChips) labels.push_back(vl::shortest_number(v) + "\u00D7");
  return labels;
}

// Detached audio clips keep their place in the recording: their timeline start scales with
// the old speed over the new one.
void rescale_audio_clips(vl_project::Scene& scene, double speed) {
  std::optional<std::vector<vl_project::AudioClip>> clips = vl_project::tracks::read_audio_clips(scene);
  if (!clips) return;
  for (vl_project::AudioClip& c : *clips) {
    // Uses the clip's old speed, so it must run before the next line overwrites it. A clip
    // starting at 6000 ms at speed 1 starts at 3000 ms once the speed is 2.
    c.output_start_ms *= c.speed / speed;
    c.speed = speed;
  }
  vl_project::tracks::write_audio_clips(scene, clips);
}

void set_speed(const editor::EditorView& view, std::optional<std::size_t> clip, double speed) {
  // Looked up before anything is edited, while the segments still describe the timeline the
  // playhead refers to.
  const std::optional<double> moment = vl_engine::timeline::locate(view.session.segments, view.playhead);
  view.snapshot_step();
  vl_project::Scene& scene = view.project().scenes.front();
  if (clip) {
    scene.slices = vl_engine::timeline::with_slice_speed(scene.slices, *clip, speed);
  } else {
    speed = std::clamp(speed, kWholeSlowest, kWholeFastest);
    for (std::size_t i = 0; i < scene.slices.size(); ++i)
      scene.slices = vl_engine::timeline::with_slice_speed(scene.slices, i, speed);
    rescale_audio_clips(scene, speed);
  }
  view.project_changed();
  if (moment) editor::return_to_moment(view, *moment);
  const std::string shown = vl::shortest_number(speed) + "\u00D7";
  view.set_status(clip ? "Clip " + std::to_string(*clip + 1) + " speed " + shown
                       : "Speed " + shown + " for the whole recording");
}

}  // namespace

std::optional<std::size_t> marked_speed(std::span<const vl_project::Slice> slices) {
  if (slices.empty()) return std::nullopt;
  const double first = slice_speed(slices.front());
  for (const vl_project::Slice& s : slices)
    if (std::abs(slice_speed(s) - first) > kSpeedMatch) return std::nullopt;
  for (std::size_t i = 0; i < std::size(kSpeedChips); ++i)
    if (std::abs(kSpeedChips[i] - first) <= kSpeedMatch) return i;
  return std::nullopt;
}

void speed_chips(ui::Context& ctx, const editor::EditorView& view) {
  static const std::vector<std::string> labels = speed_chip_labels();
  widgets::section_title(ctx, "Speed");
  if (view.project().scenes.empty()) return;  // a hand-written project: no clips to speed up
  const std::vector<vl_project::Slice>& slices = view.project().scenes.front().slices;
  std::optional<std::size_t> clip = view.document.selection.clip();
  // A selected index past the last slice counts as no selection, so the chips then act on the
  // whole recording.
  if (clip && *clip >= slices.size()) clip.reset();
  const auto marked = clip ? marked_speed(std::span(slices).subspan(*clip, 1)) : marked_speed(slices);
  std::vector<ui::Rect> rects;
  const auto picked = widgets::choice_row(ctx, marked, labels, &rects);
  for (std::size_t i = 0; i < rects.size() && i < labels.size(); ++i)
    view.controls["inspector Speed " + labels[i]] = rects[i];
  if (picked) set_speed(view, clip, kSpeedChips[*picked]);
}

}  // namespace vorelle::sidebar
