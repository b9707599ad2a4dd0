// The editing steps every path shares: the refresh after an edit, commit, undo and redo, the
// selection, the sidebar section and play/pause.
#include "app/editor/editor.h"

#include "vl_engine/lane_packing.h"
#include "vl_engine/timeline_segments.h"

#include <cmath>

namespace vorelle::editor {

std::pair<std::uint32_t, std::uint32_t> preview_size(double canvas_width, double canvas_height) {
  double w = std::round(canvas_width * 1080.0 / canvas_height);
  if (!(w > 0)) w = 0;  // negative or not a number
  w = std::min(w, 4294967295.0);
  const auto width = static_cast<std::uint32_t>(w) & ~std::uint32_t{1};
  return {width, 1080};
}

double Editor::timeline_end() const { return vl_engine::timeline::timeline_end(session.segments); }

void Editor::refresh_preview_size() {
  const auto& canvas = session.canvas().canvas;
  std::tie(preview_width, preview_height) = preview_size(canvas.width, canvas.height);
}

void Editor::project_changed() {
  session.rebuild();
  const std::vector<vl_engine::TimelineSegment> segments = session.segments;
  vl_engine::lanes::pack_audio_lanes(project(), segments);
  refresh_preview_size();
  dirty = true;
  last_edit_at = clock();
  preview_rendered_at.reset();
  const double end = timeline_end();
  if (!std::isnan(end)) playhead = std::min(playhead, end);
  playback.sync_timeline(session);
}

void Editor::live_changed(LiveChange change) {
  if (change.rebuild) session.rebuild();
  if (change.redraw) preview_rendered_at.reset();
  dirty = true;
  last_edit_at = clock();
  if (change.sync_audio) playback.sync_timeline(session);
}

void EditorView::commit(vl_project::Project before) const {
  if (vl_project::Project::eq(project(), before)) return;
  document.history.commit(std::move(before));
  refresh.project_changed();
}

void Editor::undo() { step_history(false); }

void Editor::redo() { step_history(true); }

void Editor::step_history(bool forward) {
  const vl_project::Project* next = next_step(forward);
  if (!next) return;
  const std::optional<std::filesystem::path> folder = folder_to_follow(*next);
  if (!folder) {
    take_step(forward);
    return;
  }
  // The folder moves in the disk writer, and the step follows its end: name and folder agree
  // at every frame.
  move_package_later(*folder, [this, forward, expected = next->clone()](const FolderMove& moved) {
    if (!report_move(moved)) return;
    const vl_project::Project* now = next_step(forward);
    if (now && vl_project::Project::eq(*now, expected)) {
      take_step(forward);
    } else {
      // An edit came meanwhile and took the step's place: the name follows the folder as a
      // step of its own, and the edit stays.
      vl_project::Project before = project().clone();
      project().name = expected.name;
      commit(std::move(before));
    }
    // A moved folder holds the name it goes by at once, not only after the next automatic save.
    save(false);
  });
}

const vl_project::Project* Editor::next_step(bool forward) const {
  return forward ? document.history.next_redo() : document.history.next_undo();
}

void Editor::take_step(bool forward) {
  if (forward) document.history.redo(project());
  else document.history.undo(project());
  project_changed();
}

void Editor::push_undo() { document.history.commit_untrimmed(project().clone()); }

void Editor::show_inspector() {
  sidebar_open = true;
  if (sidebar_section == SidebarSection::Agent) sidebar_section = SidebarSection::General;
}

void Editor::select_layer_item(std::string id) {
  Selection& selection = document.selection;
  const bool other = selection.layer_item() != id;
  selection.item = selected::LayerItem{std::move(id)};
  if (other) show_inspector();
}

void Editor::select_mask(std::string id) {
  document.selection.item = selected::Mask{std::move(id)};
  show_inspector();
}

void Editor::select_zoom(std::string id) {
  document.selection.item = selected::Zoom{std::move(id)};
  show_inspector();
}

void Editor::select_music_clip(std::string id) { document.selection.item = selected::Music{std::move(id)}; }

void Editor::select_voice_over(std::string id) { document.selection.item = selected::VoiceOver{std::move(id)}; }

void Editor::select_clip(std::size_t index) {
  document.selection.item = selected::Clip{index};
  show_inspector();
}

void Editor::set_sidebar_section(SidebarSection section) {
  // A music part and a chapter stay selected across the views; any other item does not.
  if (section != sidebar_section && !document.selection.holds<selected::Music>()) document.selection.clear_item();
  sidebar_section = section;
  sidebar_open = true;
}

void Editor::pause() {
  playing = false;
  playback.stop();
}

void Editor::toggle_playback() {
  if (playing) {
    pause();
    return;
  }
  if (playhead >= timeline_end() - 1) playhead = 0;
  playing = true;
  play_clock.reset();
  playback.start(playhead);
}

}  // namespace vorelle::editor
