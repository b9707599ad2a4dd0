/*
 * Builds the entries of one slice's menu together with the edits behind them. clip_menu reads the
 * first scene's slices, takes the short title card list or the full clip list, and disables
 * entries that can't apply. The closures made here run later, once an entry is chosen, so they
 * hold plain values such as the index, not references into the slices that were read. Slice edits
 * go through slice_step, and title cards and recorded audio go to the editor's own functions. The
 * project must have at least one scene, since front() is called without a check.
 */
#include "app/editor/panels/timeline/clip_menu.h"

#include "app/editor/editor_view.h"
#include "app/editor/item_sub_menus.h"
#include "app/editor/layer_edits.h"
#include "app/editor/panels/timeline/transition_menu.h"
#include "app/editor/recorded_audio.h"
#include "vl_core/shortest_number.h"
#include "vl_engine/slice_edits.h"
#include "vl_project/audio_clips.h"
#include "vl_project/audio_edits.h"

#include <algorithm>
#include <cmath>

namespace vorelle::timeline {
namespace {

using Slices = std::vector<vl_project::Slice>;

// One undo step that replaces the first scene's slices with what `edit` makes of them.
template <class Edit>
void slice_step(const editor::EditorView& ed, Edit edit, const char* status) {
  // The snapshot comes before the write, so that the step holds the slices as they were. The new
  // list is complete before it is assigned, so `edit` may read the old one by reference.
  ed.snapshot_step();
  Slices& slices = ed.project().scenes.front().slices;
  slices = edit(slices);
  ed.project_changed();
  if (status) ed.set_status(status);
}

void detach(const editor::EditorView& ed) { editor::detach_recorded_audio(ed, "Audio detached: edit it on its own track"); }

// A cut within 1 ms of the clip's edges (or on a title card) changes nothing: no step then.
void split_here(const editor::EditorView& ed, double time_ms) {
  const Slices& slices = ed.project().scenes.front().slices;
  Slices split = vl_engine::timeline::split_slice_at(slices, time_ms);
  if (split == slices) {
    ed.set_status("Too close to the clip edge to split");
    return;
  }
  // The split is already computed, so the edit ignores its argument and hands the result over;
  // slice_step calls it once, which makes the move sound.
  slice_step(ed, [&](const Slices&) { return std::move(split); }, "Split");
}

// `Field` is a pointer to a bool member of Slice, so one template serves both switches. The
// closure writes the opposite of the value shown in the menu and checks the index against the list
// it finds when it runs.
template <auto Field>
editor::MenuEntry flag_box(const char* label, const vl_project::Slice& s, std::size_t index) {
  const bool value = s.*Field;
  return editor::check_box(label, value, [index, value](const editor::EditorView& ed) {
    slice_step(
        ed,
        [&](Slices slices) {
          if (index < slices.size()) slices[index].*Field = !value;
          return slices;
        },
        nullptr);
  });
}

std::vector<editor::MenuEntry> title_card_entries(const editor::EditorView& ed, std::size_t index) {
  return {timeline::transition_menu(ed, index), editor::separator(),
          editor::button("Delete title card", [index](const editor::EditorView& e) { editor::remove_title_card(e, index); })};
}

}  // namespace

// Needs a valid index. With slices 0–4000, 5000–7000 and 9000–12000 of a 12000 ms recording, the
// middle one gets 4000–9000. A neighbour counts only if it lies on its own side in the recording,
// give or take 1 ms: were the next slice to start at 1000, the end would be 12000.
std::pair<double, double> reset_trim_range(const Slices& slices, std::size_t index, double recording_ms) {
  const vl_project::Slice& s = slices[index];
  double start = 0;
  if (index > 0 && slices[index - 1].source_end_ms <= s.source_start_ms + 1) start = slices[index - 1].source_end_ms;
  // A NaN end means no stored end, so the recording's length stands in. NaN also fails the
  // comparison below, so the next slice is then ignored.
  double end = std::isnan(s.source_end_ms) ? recording_ms : std::max(s.source_end_ms, recording_ms);
  if (index + 1 < slices.size() && slices[index + 1].source_start_ms >= s.source_end_ms - 1)
    end = slices[index + 1].source_start_ms;
  return {start, end};
}

editor::Menu clip_menu(const editor::EditorView& ed, std::size_t index, double time_ms) {
  editor::Menu menu{editor::kItemMenuMinWidth, {}};
  const Slices slices = ed.project().scenes.front().slices;
  // The empty menu makes draw_context_menu close the popup.
  if (index >= slices.size()) return menu;
  const vl_project::Slice& s = slices[index];
  if (s.card) {
    menu.entries = title_card_entries(ed, index);
    return menu;
  }
  auto& out = menu.entries;
  out.push_back(editor::button("Add title card before", [index](const editor::EditorView& e) { editor::add_title_card(e, index); }));
  out.push_back(editor::button("Add title card after", [index](const editor::EditorView& e) { editor::add_title_card(e, index + 1); }));
  out.push_back(editor::separator());

  if (!editor::recorded_kinds(ed).empty()) {
    if (!vl_project::tracks::read_audio_clips(ed.project().scenes.front()))
      out.push_back(editor::button("Detach audio", detach, true,
                           "Move the audio to its own track to split, move, trim or speed it up separately"));
    else
      out.push_back(editor::button("Relink audio to video", editor::relink_recorded_audio));
    out.push_back(editor::separator());
  }

  out.push_back(editor::button("Split here", [time_ms](const editor::EditorView& e) { split_here(e, time_ms); }));
  out.push_back(timeline::transition_menu(ed, index));
  // Title cards don't count, so "Delete" is disabled on the last recorded clip even when cards
  // surround it.
  const auto clips = std::count_if(slices.begin(), slices.end(), [](const auto& x) { return !x.card; });
  out.push_back(editor::button(
      "Delete",
      [index](const editor::EditorView& e) {
        e.document.selection.drop<editor::selected::Clip>();
        slice_step(e, [&](const Slices& v) { return vl_engine::timeline::without_slice(v, index); }, "Deleted clip");
      },
      clips >= 2));
  // time_scale is output time per source time, the inverse of speed: 0.5 shows as 2×.
  const double speed = 1 / s.time_scale;
  out.push_back(editor::sub_menu("Speed (" + vl::shortest_number(speed) + "\u00D7)", editor::clip_speed_menu(speed, index)));
  out.push_back(flag_box<&vl_project::Slice::hide_cursor>("Hide cursor", s, index));
  out.push_back(flag_box<&vl_project::Slice::disable_smooth_mouse_movement>("Disable smooth cursor", s, index));
  out.push_back(editor::separator());

  // Merging needs footage that runs on: ends and starts of 4000 and 4000.4 qualify, 4000 and 4500
  // do not.
  const bool mergeable = index + 1 < slices.size() && !slices[index + 1].card &&
                         std::fabs(s.source_end_ms - slices[index + 1].source_start_ms) < 1;
  out.push_back(editor::button(
      "Merge with next",
      [index](const editor::EditorView& e) {
        slice_step(e, [&](const Slices& v) { return vl_engine::timeline::merge_with_next(v, index); }, "Merged clips");
      },
      mergeable));
  const std::pair<double, double> range = reset_trim_range(slices, index, ed.session.media.duration_ms);
  const double start = range.first, end = range.second;  // named, so the entry's closure can capture them
  // Differences up to half a millisecond count as untrimmed. A NaN end compares false, so it
  // doesn't enable the entry by itself.
  const bool trimmed = std::fabs(s.source_start_ms - start) > 0.5 || std::fabs(s.source_end_ms - end) > 0.5;
  out.push_back(editor::button(
      "Reset trim",
      [index, start, end](const editor::EditorView& e) {
        slice_step(
            e, [&](const Slices& v) { return vl_engine::timeline::with_slice_range(v, index, start, end); },
            "Trim reset");
      },
      trimmed, "Extend the clip back to the neighbouring clips / recording bounds"));
  return menu;
}

}  // namespace vorelle::timeline
