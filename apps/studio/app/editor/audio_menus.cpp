/*
 * Builds the menus of the audio items as lists of entries whose callbacks run later, on a click.
 * Labels, ticks and enabled states are read from the project while a menu is built; a callback
 * keeps only ids, times and plain values, and works on the editor view it is given. Edits made
 * here keep one order: snapshot_step, change the project, project_changed. Splits, layer moves and
 * deletions through the selection are left to the editor's actions. The first scene is used
 * without a check, so the project must have one.
 */
#include "app/editor/audio_menus.h"
#include "app/base/shortcut_text.h"

#include "app/editor/editor_view.h"
#include "app/editor/item_sub_menus.h"
#include "app/editor/recorded_audio.h"
#include "vl_core/shortest_number.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/audio_clips.h"

#include <algorithm>
#include <cmath>

namespace vorelle::editor {
namespace {

// The pointer leads straight into the project's own list, so it holds only until that list
// changes. Use it while a menu is being built and never capture it in a callback. Null when no
// voice-over has the id.
const vl_project::VoiceOver* find_voice_over(const editor::EditorView& ed, const std::string& id) {
  const auto& all = ed.project().scenes.front().voice_overs;
  const auto it = std::find_if(all.begin(), all.end(), [&](const auto& v) { return v.id == id; });
  return it == all.end() ? nullptr : &*it;
}

// One undo step changing the first voice-over with the id.
template <class Change>
void voice_over_step(const editor::EditorView& e, const std::string& id, Change change) {
  // The snapshot must come before the change, or undo would bring back the changed state. It is
  // taken before the lookup, so an id that is gone still makes a step.
  e.snapshot_step();
  auto& all = e.project().scenes.front().voice_overs;
  if (const auto it = std::find_if(all.begin(), all.end(), [&](const auto& v) { return v.id == id; }); it != all.end())
    change(*it);
  e.project_changed();
}

// One undo step changing the first detached clip with the id (read again after the snapshot).
template <class Change>
void audio_clip_step(const editor::EditorView& e, const std::string& id, Change change) {
  e.snapshot_step();
  vl_project::Scene& scene = e.project().scenes.front();
  // The change is made in the list that was read, and the whole list is then written back to the
  // scene. With no list there is nothing to change or write, but the step and the refresh still
  // happen.
  if (auto clips = vl_project::tracks::read_audio_clips(scene)) {
    if (const auto it = std::find_if(clips->begin(), clips->end(), [&](const auto& c) { return c.id == id; });
        it != clips->end())
      change(*it);
    vl_project::tracks::write_audio_clips(scene, clips);
  }
  e.project_changed();
}

}  // namespace

MenuEntry split_take_at_playhead(const std::string& id, bool playhead_on_take) {
  // Whether the entry is enabled is settled when the menu is built, while the cut uses the
  // playhead as it stands at the click.
  return button("Split at playhead", [id](const editor::EditorView& e) { e.actions.split_voice_over(id, e.playhead); },
                playhead_on_take, "S");
}

MenuEntry move_take_to_playhead(const std::string& id) {
  return button("Move to playhead", [id](const editor::EditorView& e) {
    // Voice-overs are anchored in the recording's time: it starts where the playhead is.
    const double t = vl_engine::timeline::locate(e.session.segments, e.playhead).value_or(0);
    // Only the start is written. When the playhead has no recording time, t is 0 and the take goes
    // to the start of the recording.
    voice_over_step(e, id, [t](vl_project::VoiceOver& v) { v.source_start_ms = t; });
  });
}

MenuEntry delete_take(const std::string& id, std::string label) {
  return button(std::move(label), [id](const editor::EditorView& e) {
    // delete_selection takes no id and acts on what is selected, so the take has to be selected
    // first.
    e.actions.select_voice_over(id);
    e.actions.delete_selection();
  });
}

std::vector<MenuEntry> take_menu(const editor::EditorView& ed, const vl_engine::VoiceOverSpan& span) {
  // The end is excluded so that of two takes that touch only the later one holds the playhead: a
  // take from 1000 to 3000 ms is hit at 1000 but not at 3000.
  const bool on_it = span.output_start_ms <= ed.playhead && ed.playhead < span.output_end_ms;
  return {split_take_at_playhead(span.id, on_it), move_take_to_playhead(span.id), delete_take(span.id, "Delete")};
}

std::vector<MenuEntry> layer_move_entries(const editor::EditorView& ed, const vl_engine::lanes::LaneKey& key) {
  const auto items = vl_engine::lanes::audio_lane_items(ed.project(), ed.session.segments);
  const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.key == key; });
  // Layer 0 is the top row, so there is nothing above it. A key that is not among the lane items
  // also disables the upward entry, while the downward one stays enabled in both cases.
  const bool up = it != items.end() && it->layer != 0;
  return {button("Move to layer above", [key](const editor::EditorView& e) { e.actions.move_to_adjacent_layer(key, -1); }, up,
                 base::shortcut_text(base::modifier::Alt, "\u2191")),
          button("Move to layer below", [key](const editor::EditorView& e) { e.actions.move_to_adjacent_layer(key, 1); }, true,
                 base::shortcut_text(base::modifier::Alt, "\u2193"))};
}

Menu voice_over_menu(const editor::EditorView& ed, const std::string& id, double time_ms) {
  Menu menu{kItemMenuMinWidth, {}};
  const vl_project::VoiceOver* vo = find_voice_over(ed, id);
  // A voice-over that is gone gives a menu with its width and no entries; past this point vo can
  // be read freely.
  if (!vo) return menu;
  const double playhead = ed.playhead;
  const auto spans = vl_engine::lanes::voice_over_spans(ed.project().scenes.front(), ed.session.segments);
  // The playhead counts as on the voice-over when any span with its id holds it, not just the
  // first one found.
  const bool on_it = std::any_of(spans.begin(), spans.end(), [&](const auto& s) {
    return s.id == id && s.output_start_ms <= playhead && playhead < s.output_end_ms;
  });
  auto& out = menu.entries;
  // time_ms is captured as it was when the menu opened, so moving the playhead afterwards does not
  // shift this cut.
  out.push_back(button("Split here", [id, time_ms](const editor::EditorView& e) { e.actions.split_voice_over(id, time_ms); }));
  out.push_back(split_take_at_playhead(id, on_it));
  for (auto& m : layer_move_entries(ed, {vl_engine::lanes::LaneKind::VoiceOver, id})) out.push_back(std::move(m));
  out.push_back(separator());
  // The label shows the state at building time. The callback flips the flag it finds at the click
  // instead of storing a value decided earlier.
  out.push_back(button(vo->is_disabled ? "Unmute voice-over" : "Mute voice-over", [id](const editor::EditorView& e) {
    voice_over_step(e, id, [](vl_project::VoiceOver& v) { v.is_disabled = !v.is_disabled; });
  }));
  out.push_back(sub_menu("Volume", voice_over_volume_menu(vo->volume, id)));
  out.push_back(move_take_to_playhead(id));
  out.push_back(separator());
  out.push_back(delete_take(id, "Delete voice-over"));
  return menu;
}

Menu music_menu(const editor::EditorView& ed, const std::string& id, double time_ms) {
  Menu menu{kItemMenuMinWidth, {}};
  // This is a copy for the labels and the volume submenu; the mute callback takes its own
  // reference to the project's settings, since a change to the copy would be lost.
  const auto audio = ed.project().config.audio;
  const auto parts = vl_engine::lanes::music_parts(ed.project(), ed.session.segments);
  const auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.id == id; });
  const double playhead = ed.playhead;
  // A part holds a start and a length, not an end: start 4000 and length 2000 cover 4000 up to but
  // not including 6000. The test for parts.end() comes first because the other two read through
  // the iterator.
  const bool on_it = part != parts.end() && part->output_start_ms <= playhead &&
                     playhead < part->output_start_ms + part->duration_ms;
  auto& out = menu.entries;
  out.push_back(button("Split here", [id, time_ms](const editor::EditorView& e) { e.actions.split_music_clip(id, time_ms); }));
  out.push_back(button("Split at playhead", [id](const editor::EditorView& e) { e.actions.split_music_clip(id, e.playhead); }, on_it, "S"));
  for (auto& m : layer_move_entries(ed, {vl_engine::lanes::LaneKind::Music, id})) out.push_back(std::move(m));
  out.push_back(separator());
  // The fade rows show the part's present values, so they are left out when no part has the id.
  // The other entries do not read the part and stay.
  if (part != parts.end()) {
    out.push_back(sub_menu("Fade in", music_fade_menu(part->fade_in_ms, id, Fade::In)));
    out.push_back(sub_menu("Fade out", music_fade_menu(part->fade_out_ms, id, Fade::Out)));
    out.push_back(hint("Edges that touch another music clip do not fade."));
    out.push_back(separator());
  }
  out.push_back(button(audio.mute_background_audio ? "Unmute music" : "Mute music", [](const editor::EditorView& e) {
    e.snapshot_step();
    auto& a = e.project().config.audio;
    a.mute_background_audio = !a.mute_background_audio;
    e.project_changed();
    // The voice-over and clip steps above end with project_changed; this one also loads the
    // project into playback, and does so last so that the flipped flag is what gets loaded.
    e.playback.load_project(e.project(), e.project_dir);
  }));
  out.push_back(sub_menu("Volume", music_volume_menu(audio.background_audio_volume)));
  out.push_back(separator());
  out.push_back(button("Delete this part", [id](const editor::EditorView& e) {
    // Selecting the part first limits the deletion to it, while "Remove music" below names no part
    // at all.
    e.actions.select_music_clip(id);
    e.actions.delete_selection();
  }));
  out.push_back(button("Remove music", [](const editor::EditorView& e) { e.actions.remove_music(); }));
  return menu;
}

std::vector<MenuEntry> audio_clip_volume_menu(const std::string& id, double volume) {
  std::vector<MenuEntry> rows;
  // The tolerance absorbs floating-point noise and is far smaller than the 0.25 between the
  // closest rows, so at most one row is ticked. A volume of 0.6 ticks none.
  for (const double v : {0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0})
    rows.push_back(check_row(percent_label(v), std::abs(volume - v) < 0.000001, [id, v](const editor::EditorView& e) {
      audio_clip_step(e, id, [v](vl_project::AudioClip& c) { c.volume = v; });
    }));
  return rows;
}

Menu audio_clip_menu(const editor::EditorView& ed, const std::string& id, double time_ms) {
  Menu menu{kItemMenuMinWidth, {}};
  const auto clips = vl_project::tracks::read_audio_clips(ed.project().scenes.front());
  // A missing clip list and an unknown id both end in an empty menu.
  if (!clips) return menu;
  // The iterator points into the local list, which is gone once this function returns. The
  // callbacks therefore capture the id and never the clip.
  const auto clip = std::find_if(clips->begin(), clips->end(), [&](const auto& c) { return c.id == id; });
  if (clip == clips->end()) return menu;
  auto& out = menu.entries;
  // The last argument says whether the right-hand part goes one lane down: false here, true in the
  // next entry.
  out.push_back(button("Split audio here", [id, time_ms](const editor::EditorView& e) { e.actions.split_audio_clip(id, time_ms, false); }));
  out.push_back(button("Split here to new layer",
                       [id, time_ms](const editor::EditorView& e) { e.actions.split_audio_clip(id, time_ms, true); }, true,
                       "Cut the clip and move the right-hand part one lane down, so the two parts can overlap"));
  out.push_back(button("Move to layer below", [id](const editor::EditorView& e) { e.actions.move_to_adjacent_layer({vl_engine::lanes::LaneKind::Clip, id}, 1); }, true,
                       "Also: drag the clip down, or " + base::shortcut_text(base::modifier::Alt, "\u2193")));
  // The clip's own stored layer decides here, without a search through the lane items. On layer 0
  // the entry is disabled and its hint is empty.
  out.push_back(button("Move to layer above", [id](const editor::EditorView& e) { e.actions.move_to_adjacent_layer({vl_engine::lanes::LaneKind::Clip, id}, -1); },
                       clip->layer > 0, clip->layer > 0 ? "Also: drag the clip up, or " + base::shortcut_text(base::modifier::Alt, "\u2191") : ""));
  out.push_back(separator());
  // The present speed is part of the label, so a clip at 1.5 reads "Speed (1.5×)" before the
  // submenu is opened.
  out.push_back(sub_menu("Speed (" + vl::shortest_number(clip->speed) + "\u00D7)", audio_clip_speed_menu(clip->speed, id)));
  out.push_back(button(clip->muted ? "Unmute" : "Mute", [id](const editor::EditorView& e) {
    audio_clip_step(e, id, [](vl_project::AudioClip& c) { c.muted = !c.muted; });
  }));
  out.push_back(sub_menu("Volume", audio_clip_volume_menu(id, clip->volume)));
  out.push_back(button("Delete audio clip", [id](const editor::EditorView& e) {
    // The selection is dropped before the clip goes, so that it cannot be left naming a clip that
    // no longer exists.
    e.document.selection.drop<editor::selected::AudioClip>();
    e.snapshot_step();
    vl_project::Scene& scene = e.project().scenes.front();
    if (auto all = vl_project::tracks::read_audio_clips(scene)) {
      // Every clip with the id is removed, whereas audio_clip_step changes only the first.
      std::erase_if(*all, [&](const auto& c) { return c.id == id; });
      vl_project::tracks::write_audio_clips(scene, all);
    }
    e.project_changed();
  }));
  out.push_back(separator());
  out.push_back(button("Relink audio to video", relink_recorded_audio));
  return menu;
}

Menu audio_row_menu(const editor::EditorView& ed) {
  Menu menu{kItemMenuMinWidth, {}};
  auto& out = menu.entries;
  out.push_back(button("Record voice-over at playhead\u2026", [](const editor::EditorView& e) { e.actions.open_voice_over_recorder(); }));
  // Without recorded audio there is nothing to detach or relink, so recording a voice-over is the
  // only entry.
  if (recorded_kinds(ed).empty()) return menu;
  // What counts is whether a clip list exists, not whether it holds clips: an empty list still
  // offers relinking.
  if (!vl_project::tracks::read_audio_clips(ed.project().scenes.front()))
    out.push_back(button("Detach audio from video", [](const editor::EditorView& e) {
      detach_recorded_audio(e, "Audio detached \u2014 split, move and trim it independently");
    }));
  else
    out.push_back(button("Relink audio to video", relink_recorded_audio));
  return menu;
}

}  // namespace vorelle::editor
