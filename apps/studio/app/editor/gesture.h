#pragma once
// The project as it was when a drag or a spell of typing began. The control that holds the
// gesture edits the project live on every frame and commits once when it ends: one undo step,
// and none when the project came back to where it started.

#include "vl_project/project.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorelle::editor {
struct EditorView;

class Gesture {
 public:
  Gesture() = default;
  explicit Gesture(const vl_project::Project& now) { begin(now); }

  // The project as it is now becomes the gesture's start (a running one is started anew).
  void begin(const vl_project::Project& now) { before_ = now.clone(); }
  // Whether a gesture is running: begun and neither committed nor dropped.
  bool held() const { return before_.has_value(); }
  // The project from before the gesture; only while held.
  const vl_project::Project& before() const { return *before_; }
  // Ends the gesture: the project from before it becomes one undo step when the project changed.
  void commit(const EditorView& view);
  // Ends the gesture without a step.
  void drop() { before_.reset(); }

 private:
  std::optional<vl_project::Project> before_;
};

// The gestures that span frames outside the timeline's and the layers' own drag records.
struct GestureSnapshots {
  Gesture inspector;
  // The inspector's slider that holds `inspector`, and whether it was still held this frame
  // (a gesture whose slider went away is committed at the end of the inspector's frame).
  std::string inspector_control;
  bool inspector_seen = false;
  // A typing spell in one group of fields (a layer item's words, the chapter titles) from its
  // first keystroke; typing_spell.h is its one owner.
  Gesture typing;
  std::string_view typing_fields;  // the group's name
};

}  // namespace vorelle::editor
