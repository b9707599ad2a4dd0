/*
 * Builds the right-click menus of the timeline's lanes and chapter markers. The builders only
 * gather entries; the work happens in an entry's callback, on the editor view handed to it at that
 * time. Callbacks capture the clicked time or the chapter id by value, so they do not depend on
 * the builder's arguments staying alive.
 */
#include "app/editor/panels/timeline/lane_menus.h"

#include "app/editor/blur_mask.h"
#include "app/editor/chapter_edits.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/timeline/add_zoom.h"
#include "app/editor/panels/timeline/clip_menu.h"
#include "vl_engine/timeline_segments.h"

#include <algorithm>
#include <mutex>

namespace vorelle::timeline {
namespace {

// The playhead moves to `t` without pausing: a running playback goes on from there.
void place_playhead(const editor::EditorView& ed, double t) {
  // The inner max keeps the upper bound at 0 or more, since std::clamp needs ordered bounds.
  ed.playhead = std::clamp(t, 0.0, std::max(0.0, ed.actions.timeline_end()));
  const auto& shared = ed.playback.shared();
  // Position and anchor change under one lock, so a thread that takes the mutex cannot see the new
  // position with the old anchor.
  std::lock_guard lock(shared->mutex);
  shared->position_ms = ed.playhead;
  shared->clock_anchor.reset();
}

// Every zoom, manual and disabled ones too, gives way to the automatic ones: the tool's step.
void replace_with_auto_zooms(const editor::EditorView& ed) {
  // Dropped before the tool runs, so that no zoom it replaces is still selected.
  ed.document.selection.drop<editor::selected::Zoom>();
  ed.actions.apply_tool(editor::ToolKind::AutomaticZooms);
}

void open_chapters(const editor::EditorView& ed, const std::string& id) {
  ed.document.selection.chapter = id;
  ed.sidebar_section = editor::SidebarSection::Chapters;
  ed.sidebar_open = true;
}

}  // namespace

editor::Menu mask_lane_menu(const editor::EditorView&, double time_ms) {
  return {0, {editor::button("Add mask here", [time_ms](const editor::EditorView& ed) {
                // add_blur_mask is given no time, so the playhead has to be moved to the clicked
                // moment first.
                place_playhead(ed, time_ms);
                editor::add_blur_mask(ed);
              })}};
}

editor::Menu zoom_lane_menu(const editor::EditorView& ed, double time_ms) {
  // Read when the menu is built, unlike the work in the callbacks. front() needs a project with at
  // least one scene.
  const bool zooms = !ed.project().scenes.front().zooms.empty();
  return {editor::kItemMenuMinWidth,
          {
              editor::button("Add zoom here",
                     [time_ms](const editor::EditorView& e) {
                       // The zoom is given a time in the recording, so the timeline time is
                       // converted through the segments, with 0 when locate finds none. The
                       // chapter entry passes the timeline time on unchanged.
                       add_zoom_at(e, vl_engine::timeline::locate(e.session.segments, time_ms).value_or(0.0));
                     }),
              editor::button("Add chapter here", [time_ms](const editor::EditorView& e) { editor::add_chapter_at(e, time_ms); }),
              editor::button("Auto zooms", replace_with_auto_zooms, true,
                     "Replace all zooms with automatic ones generated from clicks"),
              editor::button(
                  "Remove all zooms",
                  [](const editor::EditorView& e) {
                    // The order matters: the selection lets go of the zooms, the undo step is
                    // taken while they still exist, and the change is announced once they are
                    // gone.
                    e.document.selection.drop<editor::selected::Zoom>();
                    e.snapshot_step();
                    e.project().scenes.front().zooms.clear();
                    e.project_changed();
                    e.set_status("Removed all zooms");
                  },
                  zooms),
          }};
}

editor::Menu chapter_lane_menu(const editor::EditorView&, double time_ms) {
  return {0, {editor::button("Add chapter here", [time_ms](const editor::EditorView& e) { editor::add_chapter_at(e, time_ms); })}};
}

editor::Menu chapter_menu(const editor::EditorView&, const std::string& chapter_id) {
  return {0,
          {
              editor::button("Rename", [chapter_id](const editor::EditorView& e) { open_chapters(e, chapter_id); }),
              editor::button("Remove chapter", [chapter_id](const editor::EditorView& e) { editor::remove_chapter(e, chapter_id); }),
          }};
}

}  // namespace vorelle::timeline
