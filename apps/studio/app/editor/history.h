#pragma once
// The undo and redo steps of one open project: each step is the whole project as it was. The
// one writer of both stacks, so that every way an edit lands (a gesture, a job's result, a reload
// from disk) keeps the same depth and clears redo the same way.

#include "vl_project/project.h"

#include <cstddef>
#include <vector>

namespace vorelle::editor {

inline constexpr std::size_t kUndoLimit = 100;

class History {
 public:
  // `before` becomes the newest undo step; redo is emptied and the oldest step dropped beyond
  // the limit.
  void commit(vl_project::Project before);
  // As commit, but the oldest step stays: the reload after an outside change and push_undo never
  // drop one.
  void commit_untrimmed(vl_project::Project before);
  // The newest undo step replaces `project`, which becomes the newest redo step; false (nothing
  // changed) when there is nothing to undo.
  bool undo(vl_project::Project& project);
  bool redo(vl_project::Project& project);
  // The project that undo or redo would bring back, none when there is nothing to step to.
  const vl_project::Project* next_undo() const { return undo_.empty() ? nullptr : &undo_.back(); }
  const vl_project::Project* next_redo() const { return redo_.empty() ? nullptr : &redo_.back(); }
  // Both stacks emptied.
  void clear();

  const std::vector<vl_project::Project>& undo_steps() const { return undo_; }  // oldest first
  const std::vector<vl_project::Project>& redo_steps() const { return redo_; }  // most recent last

 private:
  std::vector<vl_project::Project> undo_;
  std::vector<vl_project::Project> redo_;
};

}  // namespace vorelle::editor
