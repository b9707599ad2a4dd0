#pragma once
// The timeline's lanes are painted once and their draw span appended again while nothing they
// show changed: a long project's lanes then cost an idle frame a copy, not a repaint of every
// item in view. The key holds everything the lanes' looks read; the playhead and the snap guide
// are drawn over them live.

#include "app/editor/panels/timeline/display_time.h"
#include "app/editor/selection.h"
#include "ui/draw_replay.h"
#include "ui/hit_index.h"
#include "ui/interact.h"
#include "widgets/theme.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::ui {
class Context;
}
namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

struct TimelineState;

struct LanesPaintKey {
  std::uint64_t generation = 0;
  std::size_t undo_depth = 0, redo_depth = 0;
  std::optional<std::chrono::steady_clock::time_point> last_edit_at;
  double playhead = 0;
  ui::Rect rect;
  float px_per_s = 0, scroll = 0;
  editor::Selection selection;
  widgets::theme::Palette palette;
  const void* font = nullptr;
  float font_size = 0;
  bool enabled = true;
  const void* peaks = nullptr;
  std::uint64_t peaks_generation = 0;
  std::size_t waveforms = 0;  // voice-over and music waveforms made
  std::optional<ui::Vec2> pointer;
  bool button_down = false;
  std::optional<std::uint32_t> hover_winner, active_id;
  friend bool operator==(const LanesPaintKey&, const LanesPaintKey&) = default;
};

// A lane's item hits of the frame the kept span was painted in (see lane_hits.h).
struct KeptLaneHits {
  std::uint32_t lane = 0;
  std::shared_ptr<ui::HitIndex> hits;
  std::uint64_t painted_in = 0;  // LanesPaint::painted of that frame
};

// The kept span, the key it was painted from, and this frame's key (filled in place, so an idle
// frame allocates nothing).
struct LanesPaint {
  ui::DrawReplay span;
  std::optional<LanesPaintKey> kept;
  LanesPaintKey now;
  bool replaying = false;  // while the lanes run: this frame appends the kept span
  bool replayed = false;   // the last frame appended the kept span
  std::uint64_t painted = 0;  // frames that painted the lanes, this one included
  std::vector<KeptLaneHits> lane_hits;
};

// Fills this frame's key; false while a drag of the timeline runs (it changes the lanes live).
bool lanes_paint_key(LanesPaintKey& k, ui::Context& ctx, const editor::EditorView& ed, const TimelineState& st,
                     ui::Rect rect, const widgets::theme::Palette& palette);

// The axis of the session's segments, built again only after the session was rebuilt.
const Axis& session_axis(TimelineState& st, const editor::EditorView& ed);

}  // namespace vorelle::timeline
