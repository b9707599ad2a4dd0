/*
 * Writes inspector edits into the project's first scene and decides where each undo step begins
 * and ends. A discrete edit takes its snapshot before the write; a slider's gesture is held in
 * `view.gestures` across frames under the control's name. edit_gesture opens, continues and
 * commits it, and settle_gestures must run after the sliders of a frame, because it reads and then
 * clears the mark they left.
 */
#include "app/editor/panels/edit_patterns.h"

#include "app/editor/editor_view.h"

namespace vorelle::panels {
namespace {

void write_first_scene(const editor::EditorView& view, const SceneWrite& write) {
  auto& scenes = view.project().scenes;
  if (!scenes.empty()) write(scenes.front());
}

// The held gesture's project as its one undo step.
void commit_gesture(const editor::EditorView& view) {
  auto& g = view.gestures;
  g.inspector_control.clear();
  g.inspector_seen = false;
  g.inspector.commit(view);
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

bool edit_gesture(const editor::EditorView& view, std::string_view control, const widgets::SliderResult& slider,
                  const SceneWrite& write) {
  auto& g = view.gestures;
  if (slider.began) {
    // Another slider's gesture still held is committed first, so two controls don't share one undo
    // step.
    if (g.inspector.held() && g.inspector_control != control) commit_gesture(view);
    if (!g.inspector.held()) {
      g.inspector.begin(view.project());
      g.inspector_control = std::string(control);
    }
  }
  const bool mine = g.inspector.held() && g.inspector_control == control;
  if (mine && slider.held) g.inspector_seen = true;

  const bool changed = slider.slider.changed || slider.reset;
  // A change outside a held gesture ("Reset", a key) is its own step, copied before the write.
  std::optional<vl_project::Project> one_step;
  // The copy must precede live_write, or the undo step would hold the new value.
  if (changed && !mine) one_step = view.project().clone();
  if (changed) live_write(view, write);

  if (one_step) view.commit(std::move(*one_step));
  else if (mine && (slider.ended || slider.reset || !slider.held)) commit_gesture(view);
  return changed;
}

void settle_gestures(const editor::EditorView& view) {
  auto& g = view.gestures;
  // No slider claimed the gesture this frame, so nothing else would end it.
  if (g.inspector.held() && !g.inspector_seen) commit_gesture(view);
  g.inspector_seen = false;
}

}  // namespace vorelle::panels
