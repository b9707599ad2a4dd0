// The editing actions: each changes the first scene of the project in one step and says what
// it did on the status line; refusals are status texts too.
#include "app/editor/blur_mask.h"
#include "app/editor/chapter_removal.h"
#include "app/editor/editor.h"
#include "app/editor/failure_status.h"
#include "app/editor/layer_edits.h"
#include "ui/dialogs.h"
#include "vl_capture/discover.h"
#include "vl_core/at_least.h"
#include "vl_core/shortest_number.h"
#include "vl_engine/audio_lanes.h"
#include "vl_engine/auto_zoom.h"
#include "vl_engine/lane_packing.h"
#include "vl_engine/slice_edits.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/audio_clips.h"
#include "vl_project/audio_edits.h"
#include "vl_project/music_clips.h"
#include "vl_project/new_items.h"
#include "vl_services/host/media_files.h"

#include <algorithm>
#include <cmath>

namespace vorelle::editor {
namespace {

// The segment under `t`: the first whose output end lies past max(t, 0), else the last.
const vl_engine::TimelineSegment* segment_under(const std::vector<vl_engine::TimelineSegment>& segments, double t) {
  // Null only for an empty list; callers test for it before reading the segment.
  if (segments.empty()) return nullptr;
  const double at = std::max(t, 0.0);
  // The search needs the segments in order of output end. An end belongs to the next segment: with
  // ends at 1000 and 3000, t = 1000 gives the second, and t = 5000 runs off the list and gives the
  // last.
  auto it = std::upper_bound(segments.begin(), segments.end(), at,
                             [](double v, const vl_engine::TimelineSegment& s) { return v < s.output_end_ms; });
  return it == segments.end() ? &segments.back() : &*it;
}

// Where a new title or media item goes, with the default length `length_ms`.
void place_new_item(const Editor& e, vl_project::Clip& clip, double length_ms) {
  const double end = e.timeline_end();
  // Keeps the start at least 200 ms before the timeline's end. With an end of 10000 and the
  // playhead at 9950 the item starts at 9800, has 200 ms of room, and a 3000 ms default shrinks to
  // 200.
  const double bound = std::max(end - 200, 0.0);
  // A NaN end passes through std::max here, because NaN is its first argument and compares false;
  // the item then starts at the playhead and keeps its default length.
  clip.output_start_ms = std::isnan(bound) ? e.playhead : std::min(e.playhead, bound);
  const double room = end - clip.output_start_ms;
  // The 200 ms floor wins over the room: on a 100 ms timeline the item starts at 0 and runs 200
  // ms, past the end.
  const double length = std::max(std::isnan(room) ? length_ms : std::min(length_ms, room), 200.0);
  // Length is output time, so the source range is scaled by the speed: 3000 ms at speed 2 covers
  // 6000 ms of source.
  clip.source_end_ms = clip.source_start_ms + vl::playable_speed(clip.speed) * length;
  clip.link.reset();
  const auto* under = segment_under(e.session.segments, clip.output_start_ms);
  // An item that starts over a title card stays unlinked; elsewhere it is linked to the source
  // position that locate finds under its start, if there is one.
  if (under && under->is_title_card) return;
  if (auto source = vl_engine::timeline::locate(e.session.segments, clip.output_start_ms))
    clip.link = vl_project::Link{*source};
}

}  // namespace

// Runs one tool at the playhead. A cancelled dialog, a failed import or a cut that already has a
// transition returns before the project is changed, so none of them leaves an undo step here.
void Editor::apply_tool(ToolKind tool) {
  switch (tool) {
    case ToolKind::TitleCard: {
      // With no segments the card is added for slice 0.
      const auto* under = segment_under(session.segments, playhead);
      editor::add_title_card(view(), under ? under->slice_index : 0);
      return;
    }
    case ToolKind::AutomaticZooms: {
      // An unset preference counts as on.
      const bool typing = project().config.zooms.vl_zoom_on_typing.value_or(true);
      std::vector<vl_project::Zoom> zooms = vl_engine::auto_zooms(session.input, session.media.duration_ms, 2.0, typing);
      snapshot_step();
      // The whole list is replaced, so zooms placed by hand go too; the snapshot just before is
      // what brings them back.
      project().scenes.front().zooms = std::move(zooms);
      project_changed();
      set_status("Generated automatic zooms");
      return;
    }
    case ToolKind::BlurMask:
      editor::add_blur_mask(view());
      return;
    case ToolKind::TitleOverVideo: {
      // The 0 to 3000 range is only a start: place_new_item sets the real position and length.
      vl_project::Clip title = vl_project::tracks::new_title_clip(0, 3000, std::string(editor::kTitlePlaceholder));
      place_new_item(*this, title, 3000);
      editor::add_layer_item(view(), std::move(title), std::nullopt);
      set_status("Added a title: write it in the sidebar, drag it on the preview");
      return;
    }
    case ToolKind::ImageOrVideo: {
      if (!dialogs) return;
      const auto file = dialogs->ask(
          {ui::DialogRequest::Kind::OpenFile,
           "Add an image or video",
           {{"Images and videos", {"png", "jpg", "jpeg", "webp", "gif", "mp4", "mov", "m4v", "webm"}}},
           std::nullopt,
           {}});
      if (!file) return;
      // The import comes before any edit of the project, so a failure only has to be reported.
      auto item = vl_services::host::import_media_file(project_dir, *file);
      if (!item) {
        set_failure_status(view(), item.error());
        return;
      }
      // An item that reports no duration gets four seconds.
      const double length = item->duration_ms.value_or(4000);
      // The clip is built from the item before the item itself is moved into add_layer_item below;
      // the two steps can't be swapped.
      vl_project::Clip clip = vl_project::tracks::new_media_clip(*item, 0, length);
      place_new_item(*this, clip, length);
      editor::add_layer_item(view(), std::move(clip), std::move(*item));
      set_status("Added over the recording: place it in the sidebar or drag it on the preview");
      return;
    }
    case ToolKind::Transition: {
      const auto& segments = session.segments;
      if (segments.empty()) return;
      // Finds the segment whose start is closest to the playhead. The comparison is strict, so a
      // tie goes to the earlier one: with starts at 0, 4000 and 10000 and the playhead at 7000,
      // 4000 wins.
      const vl_engine::TimelineSegment* nearest = &segments.front();
      for (const auto& s : segments)
        if (std::abs(s.output_start_ms - playhead) < std::abs(nearest->output_start_ms - playhead)) nearest = &s;
      const std::size_t i = nearest->slice_index;
      // The clip is selected before the check for an existing transition, because the refusal
      // sends the user to the sidebar to change that very one.
      select_clip(i);
      const auto& slices = project().scenes.front().slices;
      if (i < slices.size() && slices[i].transition) {
        set_status("This cut has a transition: change it in the sidebar");
        return;
      }
      // The first slice has no slice before it to blend with, so it fades in from black instead.
      set_transition(i > 0 ? "crossfade" : "fade-black", i);
      set_status(i > 0 ? "Added a crossfade at the cut" : "The video now fades in from black");
      return;
    }
    case ToolKind::VoiceOver:
      // A running take is the screen's to end first (see its apply_tool).
      if (voice_over_panel_open) voice_over_panel_open = false;
      else open_voice_over_recorder();
      return;
    case ToolKind::None:
      return;
  }
}

void Editor::open_voice_over_recorder() {
  voice_over_panel_open = true;
  read_microphones();
}

// Leaves crop mode and applies its rectangle. The mode ends before the comparison with the stored
// crop, so confirming an unchanged crop closes it without an undo step or a status.
void Editor::set_crop() {
  if (!crop_mode) return;
  // Copied out first, since the reset below destroys the rectangle.
  const Crop c = clamp_crop(crop_mode->rect);
  crop_mode.reset();
  preview_rendered_at.reset();
  vl_project::Rect& current = project().config.crop.rect01;
  if (c.x == current.x && c.y == current.y && c.w == current.width && c.h == current.height) return;
  snapshot_step();
  project().config.crop.rect01 = vl_project::Rect{c.x, c.y, c.w, c.h};
  project_changed();
  // The tolerance only picks the status text; the stored rectangle keeps its exact values. A width
  // of 0.99995 at x = 0.00005 still reads as the whole picture.
  const bool whole = std::abs(c.x) < 0.0001 && std::abs(c.y) < 0.0001 && std::abs(c.w - 1) < 0.0001 &&
                     std::abs(c.h - 1) < 0.0001;
  set_status(whole ? "Crop removed" : "Cropped");
}

// Splits the selected voice-over, music part or audio clip if the playhead is inside it; otherwise
// the cut falls on the recording's slices. Ranges include their start but not their end: with a
// voice-over from 2000 to 5000 selected, a playhead at 5000 splits the slice instead.
void Editor::split_at_playhead() {
  const double t = playhead;
  const vl_project::Scene& scene = project().scenes.front();
  const Selection& selection = document.selection;
  if (const auto voice_over = selection.voice_over()) {
    for (const auto& span : vl_engine::lanes::voice_over_spans(scene, session.segments))
      if (span.id == *voice_over && span.output_start_ms <= t && t < span.output_end_ms)
        return split_voice_over(span.id, t);
  }
  if (const auto music = selection.music()) {
    for (const auto& part : vl_engine::lanes::music_parts(project(), session.segments))
      if (part.id == *music && part.output_start_ms <= t && t < part.output_start_ms + part.duration_ms)
        return split_music_clip(part.id, t);
  }
  if (const auto audio_clip = selection.audio_clip()) {
    if (auto clips = vl_project::tracks::read_audio_clips(scene))
      for (const auto& c : *clips)
        if (c.id == *audio_clip && c.output_start_ms <= t && t < c.output_end_ms())
          return split_audio_clip(c.id, t, false);
  }
  snapshot_step();
  auto& slices = project().scenes.front().slices;
  slices = vl_engine::timeline::split_slice_at(slices, t);
  project_changed();
  set_status("Split");
}

// Works on a copy of the parts and takes the undo step only once the cut has succeeded, so a
// refused split leaves the project and the undo history alone.
void Editor::split_music_clip(const std::string& id, double t) {
  std::vector<vl_project::MusicClip> parts = vl_engine::lanes::music_parts(project(), session.segments);
  auto it = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.id == id; });
  if (it == parts.end()) return;
  std::optional<vl_project::MusicClip> right = vl_project::tracks::split_music_clip(*it, t);
  if (!right) {
    set_status("Move the playhead inside the music clip to split it");
    return;
  }
  // The id is kept because the part is moved into the list on the next line, and the selection
  // needs it at the end.
  const std::string right_id = right->id;
  // The right part goes directly behind the left one, so the list keeps its order. The insertion
  // may move the elements, so the iterator is not used after it.
  parts.insert(it + 1, std::move(*right));
  snapshot_step();
  vl_project::tracks::write_music_clips(project().scenes.front(), parts);
  project_changed();
  select_music_clip(right_id);
  set_status("Split music");
}

// Unlike the music and voice-over splits, this one takes its undo step before it knows whether the
// cut is possible. With right_part_below the right part goes to the layer below instead of staying
// beside the left.
void Editor::split_audio_clip(const std::string& id, double t, bool right_part_below) {
  snapshot_step();
  vl_project::Scene& scene = project().scenes.front();
  bool cut = false;
  if (auto clips = vl_project::tracks::read_audio_clips(scene)) {
    cut = vl_project::tracks::split_audio_clip(*clips, id, t, right_part_below).has_value();
    vl_project::tracks::write_audio_clips(scene, clips);
  }
  project_changed();
  if (!cut) set_status("Too close to the clip edge to split");
  else set_status(right_part_below ? "Split audio \u2014 right part moved to the layer below" : "Split audio");
}

void Editor::split_voice_over(const std::string& id, double t) {
  // The split edits the scene it is given, so it runs on a clone: a refusal just drops the clone,
  // and a success swaps it in after the snapshot, which still has to see the old scene.
  vl_project::Scene copy = project().scenes.front().clone();
  const auto right = vl_engine::lanes::split_voice_over(copy, session.segments, id, t);
  if (!right) {
    set_status("Move the playhead inside the voice-over to split it");
    return;
  }
  snapshot_step();
  project().scenes.front() = std::move(copy);
  project_changed();
  select_voice_over(*right);
  set_status("Split voice-over");
}

// Deletes one thing per call, the first match in the order of the branches; a selected chapter
// therefore goes before anything else. Each branch sets its status after the removal, since the
// removal may set one of its own.
void Editor::delete_selection() {
  Selection& selection = document.selection;
  if (selection.chapter) {
    remove_chapter(view(), *selection.chapter);
    // Cleared only after the removal, which reads the id from this field.
    selection.chapter.reset();
    set_status("Removed chapter");
  } else if (auto music = selection.take<selected::Music>()) {
    std::vector<vl_project::MusicClip> parts = vl_engine::lanes::music_parts(project(), session.segments);
    std::erase_if(parts, [&](const auto& p) { return p.id == music->id; });
    // Removing the last part means removing the music altogether, including the configured file
    // name. remove_music takes its own undo step, so none is taken here.
    if (parts.empty()) {
      remove_music();
      set_status("Removed background music");
      return;
    }
    snapshot_step();
    vl_project::tracks::write_music_clips(project().scenes.front(), parts);
    project_changed();
    set_status("Removed music clip");
  } else if (auto voice_over = selection.take<selected::VoiceOver>()) {
    snapshot_step();
    std::erase_if(project().scenes.front().voice_overs, [&](const auto& v) { return v.id == voice_over->id; });
    project_changed();
    set_status("Removed voice-over");
  } else if (auto audio_clip = selection.take<selected::AudioClip>()) {
    snapshot_step();
    vl_project::Scene& scene = project().scenes.front();
    if (auto clips = vl_project::tracks::read_audio_clips(scene)) {
      std::erase_if(*clips, [&](const auto& c) { return c.id == audio_clip->id; });
      // Runs on the list without the deleted clip and before it is written back, so both changes
      // are one undo step.
      vl_project::tracks::compact_audio_layers(*clips);
      vl_project::tracks::write_audio_clips(scene, clips);
    }
    project_changed();
    set_status("Removed audio clip");
  } else if (auto zoom = selection.take<selected::Zoom>()) {
    remove_zoom(std::move(zoom->id));
    set_status("Removed zoom");
  } else if (auto mask = selection.take<selected::Mask>()) {
    remove_mask(std::move(mask->id));
    set_status("Removed mask");
  } else if (auto item = selection.layer_item()) {
    editor::delete_layer_item(view(), std::move(*item));
  } else if (auto clip = selection.take<selected::Clip>()) {
    const std::size_t index = clip->index;
    const auto& slices = project().scenes.front().slices;
    // Title cards leave here, ahead of the count below, so a card can be deleted even when only
    // one recorded slice is left.
    if (index < slices.size() && slices[index].card) {
      // The card's removal reads the segment of the slice: the slice index is its position.
      editor::remove_title_card(view(), index);
      return;
    }
    // At least one recorded slice has to stay. With a card and one recorded slice the count is 1
    // and the delete does nothing; with two recorded slices one may go.
    const auto recorded = std::count_if(slices.begin(), slices.end(), [](const auto& s) { return !s.card; });
    if (recorded < 2) return;
    delete_clip(index);
    set_status("Deleted clip");
  }
}

// Music is held both as a file name in the configuration and as clips in the first scene; both are
// cleared within one undo step. Playback loads the project last, when the music is already gone
// from it.
void Editor::remove_music() {
  document.selection.drop<selected::Music>();
  snapshot_step();
  project().config.audio.background_audio_file_name.reset();
  vl_project::tracks::write_music_clips(project().scenes.front(), std::nullopt);
  project_changed();
  playback.load_project(project(), project_dir);
}

void Editor::move_to_adjacent_layer(const vl_engine::lanes::LaneKey& lane_item, std::int32_t direction) {
  // A copy, so the move works from one fixed set of segments whatever the steps in between do to
  // the session.
  const std::vector<vl_engine::TimelineSegment> segments = session.segments;
  snapshot_step();
  const auto layer = vl_engine::lanes::move_lane_item(project(), segments, lane_item, direction);
  project_changed();
  // Layers count from 0 in the project and from 1 on the status line: index 1 reads as layer 2. A
  // positive direction means down.
  if (layer) set_status("Moved to layer " + std::to_string(*layer + 1));
  else set_status(direction > 0 ? "No room on the layer below" : "No room on the layer above");
}

void Editor::set_audio_clip_speed(const std::string& id, double speed) {
  snapshot_step();
  vl_project::Scene& scene = project().scenes.front();
  if (auto clips = vl_project::tracks::read_audio_clips(scene)) {
    auto it = std::find_if(clips->begin(), clips->end(), [&](const auto& c) { return c.id == id; });
    // The stored speed stays within 0.25 and 16, so 0.1 becomes 0.25. An id that matches no clip
    // leaves the speeds as they are.
    if (it != clips->end()) it->speed = std::clamp(speed, 0.25, 16.0);
    vl_project::tracks::write_audio_clips(scene, clips);
  }
  project_changed();
  set_status("Audio clip speed " + vl::shortest_number(speed) + "\u00D7");
}

}  // namespace vorelle::editor
