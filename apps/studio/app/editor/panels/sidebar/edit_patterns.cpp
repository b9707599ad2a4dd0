/*
 * Writes inspector edits to the first scene and groups them into undo steps. A discrete edit takes
 * its snapshot before writing; a slider drag holds one copy of the project from its start and
 * writes live until it ends. The held copy, the owning control's name and the seen flag live in
 * the editor's gesture_snapshots. settle_gestures has to run once per frame, after the controls.
 */
#include "app/editor/panels/sidebar/edit_patterns.h"

#include "app/editor/editor.h"

namespace vorelle::sidebar {
namespace {

// Without a scene the write is skipped, though callers still report a change.
void write_first_scene(const editor::EditorView& view, const SceneWrite& write) {
  auto& scenes = view.project().scenes;
  if (!scenes.empty()) write(scenes.front());
}

// The held gesture's project as its one undo step.
void commit_gesture(editor::Editor& ed) {
  auto& g = ed.gesture_snapshots;
  g.inspector_control.clear();
  g.inspector_seen = false;
  g.inspector.commit(ed);
}

}  // namespace

void discrete_edit(const editor::EditorView& view, const SceneWrite& write) {
  view.snapshot_step();
  write_first_scene(view, write);
  view.project_changed();
}

void live_write(const editor::EditorView& view, const SceneWrite& write) {
  write_first_scene(view, write);
  view.live_changed();
}

bool edit_gesture(editor::Editor& ed, std::string_view control, const widgets::SliderResult& slider,
                  const SceneWrite& write) {
  auto& g = ed.gesture_snapshots;
  if (slider.began) {
    // Another control's unfinished gesture is committed first, so two sliders never share an undo
    // step.
    if (g.inspector.held() && g.inspector_control != control) commit_gesture(ed);
    if (!g.inspector.held()) {
      g.inspector.begin(ed.project());
      g.inspector_control = std::string(control);
    }
  }
  const bool mine = g.inspector.held() && g.inspector_control == control;
  if (mine && slider.held) g.inspector_seen = true;

  const bool changed = slider.slider.changed || slider.reset;
  // A change outside a held gesture ("Reset", a key) is its own step, copied before the write.
  std::optional<vl_project::Project> one_step;
  // Cloned before live_write, since the undo step must hold the old value.
  if (changed && !mine) one_step = ed.project().clone();
  if (changed) live_write(ed.view(), write);

  if (one_step) ed.commit(std::move(*one_step));
  else if (mine && (slider.ended || slider.reset || !slider.held)) commit_gesture(ed);
  return changed;
}

void settle_gestures(editor::Editor& ed) {
  auto& g = ed.gesture_snapshots;
  // A held gesture whose control wasn't seen this frame, for instance because its row vanished,
  // would otherwise never be committed.
  if (g.inspector.held() && !g.inspector_seen) commit_gesture(ed);
  g.inspector_seen = false;
}

}  // namespace vorelle::sidebar
