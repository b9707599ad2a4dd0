#pragma once
// The mask and zoom lanes: each item of the first scene drawn wherever its stretch of the
// recording plays (one body per segment that plays part of it, one label over the whole span),
// selected, sought, dragged or trimmed, with its context menu on a right-click.

#include "app/editor/panels/timeline/lane_context.h"
#include "app/editor/panels/timeline/timeline_state.h"
#include "ui/interact.h"
#include "vl_project/scene.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::timeline {

// The parts of the recording range [start, end) that the segments play, in segment order.
std::vector<Piece> effect_pieces(std::span<const vl_engine::TimelineSegment> segments, double start_ms,
                                 double end_ms);

// The masks (or zooms) of the first scene that the segments play, in list order; the look of
// each from the first record of its id.
std::vector<PlacedEffect> place_effects(const vl_project::Scene& scene,
                                        std::span<const vl_engine::TimelineSegment> segments, EffectKind kind);

// "Blur" or "Highlight", with " off" when disabled.
std::string mask_label(const std::string& type, bool disabled);
struct ZoomLabels {
  std::string full, brief;  // "Manual 2×" / "2×"
};
ZoomLabels zoom_labels(double zoom, const vl_json::KeptEnum<vl_project::ZoomType>& type, bool disabled);

// The zoom label that fits `width`: the full label with the icon, the short one with the icon,
// the short one alone, or none. `measure` gives a text's width.
struct FittedLabel {
  std::string text;
  bool icon = false;
  friend bool operator==(const FittedLabel&, const FittedLabel&) = default;
};
std::optional<FittedLabel> fit_zoom_label(const ZoomLabels& labels, float width,
                                          const std::function<float(const std::string&)>& measure);

struct EffectLanes : LaneContext {
  // The lane of `kind` whose top is `top`.
  void draw(const editor::EditorView& ed, TimelineState& st, float top, EffectKind kind, std::optional<double>& seek);

 private:
  struct Span {
    float left, right;
  };
  // One body per piece in view; the span of them all, in view or not.
  Span paint_bodies(const PlacedEffect& item, ui::Rgba color, bool selected, float top);
  // The label centred over [al, ar] on `cy`, clipped to that within `room`.
  void paint_label(const PlacedEffect& item, EffectKind kind, float al, float ar, ui::Rect room, float cy);
  // Selection, seeking, the menu and the start of a move.
  void item_clicks(const editor::EditorView& ed, TimelineState& st, const PlacedEffect& item, EffectKind kind,
                   const ui::Response& r, std::optional<double>& seek);
};

// The selection an item click makes: a mask through the editor's mask selection, or the zoom
// with the mask, layer item and clip selections cleared and the audio, music, voice-over and
// chapter selections kept.
void select_effect_item(EffectKind kind, const std::string& id, const editor::EditorView& ed);

}  // namespace vorelle::timeline
