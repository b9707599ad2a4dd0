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

void Editor::commit(vl_project::Project before) {
  if (vl_project::Project::eq(project(), before)) return;
  undo_stack.push_back(std::move(before));
  redo_stack.clear();
  if (undo_stack.size() > kUndoLimit) undo_stack.erase(undo_stack.begin());
  project_changed();
}

void Editor::undo() { step_to(undo_stack, redo_stack); }

void Editor::redo() { step_to(redo_stack, undo_stack); }

void Editor::step_to(std::vector<vl_project::Project>& from, std::vector<vl_project::Project>& to) {
  if (from.empty()) return;
  const std::filesystem::path folder = project_dir;
  if (!follow_name(from.back())) return;
  to.push_back(std::exchange(project(), std::move(from.back())));
  from.pop_back();
  project_changed();
  // A moved folder holds the name it goes by at once, not only after the next automatic save.
  if (project_dir != folder) save(false);
}

void Editor::push_undo() {
  undo_stack.push_back(project().clone());
  redo_stack.clear();
}

void Editor::snapshot_step() {
  push_undo();
  if (undo_stack.size() > kUndoLimit) undo_stack.erase(undo_stack.begin());
}

void Editor::set_status(std::string text) { status = StatusLine{std::move(text), clock()}; }

namespace {

// Clears the selection group but the member that `keep` names.
template <class Keep>
void clear_group(Editor& e, Keep keep) {
  e.selected_clip.reset();
  std::optional<std::string>* ids[] = {&e.selected_zoom,       &e.selected_mask,       &e.selected_layer_item,
                                       &e.selected_audio_clip, &e.selected_music_clip, &e.selected_voice_over};
  for (auto* id : ids)
    if (id != keep) id->reset();
}

}  // namespace

void Editor::show_inspector() {
  sidebar_open = true;
  if (sidebar_section == SidebarSection::Agent) sidebar_section = SidebarSection::General;
}

void Editor::select_layer_item(std::string id) {
  const bool other = selected_layer_item != id;
  clear_group(*this, &selected_layer_item);
  selected_layer_item = std::move(id);
  if (other) show_inspector();
}

void Editor::select_mask(std::string id) {
  clear_group(*this, &selected_mask);
  selected_mask = std::move(id);
  show_inspector();
}

// The timeline's rule for a zoom: the audio, music and voice-over selections are left to its
// end-of-frame step.
void Editor::select_zoom(std::string id) {
  selected_zoom = std::move(id);
  selected_mask.reset();
  selected_layer_item.reset();
  selected_clip.reset();
  show_inspector();
}

void Editor::select_music_clip(std::string id) {
  clear_group(*this, &selected_music_clip);
  selected_music_clip = std::move(id);
}

void Editor::select_voice_over(std::string id) {
  clear_group(*this, &selected_voice_over);
  selected_voice_over = std::move(id);
}

void Editor::select_clip(std::size_t index) {
  clear_group(*this, nullptr);
  selected_clip = index;
  show_inspector();
}

void Editor::set_sidebar_section(SidebarSection section) {
  if (section != sidebar_section) {
    selected_layer_item.reset();
    selected_voice_over.reset();
    selected_zoom.reset();
    selected_clip.reset();
    selected_mask.reset();
    selected_audio_clip.reset();
  }
  sidebar_section = section;
  sidebar_open = true;
}

void Editor::toggle_playback() {
  if (voice_over_take && playing) {
    stop_voice_over_take();
    return;
  }
  if (playing) {
    playing = false;
    playback.stop();
    return;
  }
  if (playhead >= timeline_end() - 1) playhead = 0;
  playing = true;
  play_clock.reset();
  playback.start(playhead);
}

}  // namespace vorelle::editor
