#pragma once
// The project as it was when a drag or a spell of typing began. The control that holds the
// gesture edits the project live on every frame and commits once when it ends: one undo step,
// and none when the project came back to where it started.

#include "vl_project/project.h"

#include <optional>

namespace vorelle::editor {
struct Editor;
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
  void commit(Editor& ed);
  // Ends the gesture without a step.
  void drop() { before_.reset(); }

 private:
  std::optional<vl_project::Project> before_;
};

}  // namespace vorelle::editor
