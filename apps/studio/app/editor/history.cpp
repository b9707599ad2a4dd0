/*
 * Undo and redo are one operation with the stacks swapped: the newest saved project moves into
 * place and the current one moves onto the opposite stack.
 */
#include "app/editor/history.h"

#include <utility>

namespace vorelle::editor {

namespace {

// The newest step of `from` replaces `project`, which goes onto `to`.
bool step(std::vector<vl_project::Project>& from, std::vector<vl_project::Project>& to, vl_project::Project& project) {
  if (from.empty()) return false;
  to.push_back(std::exchange(project, std::move(from.back())));
  from.pop_back();
  return true;
}

}  // namespace

void History::commit(vl_project::Project before) {
  commit_untrimmed(std::move(before));
  // One erase per commit: 101 steps drop back to 100, while a stack that untrimmed commits grew to
  // 103 stays at 103.
  if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
}

void History::commit_untrimmed(vl_project::Project before) {
  undo_.push_back(std::move(before));
  redo_.clear();
}

bool History::undo(vl_project::Project& project) { return step(undo_, redo_, project); }

bool History::redo(vl_project::Project& project) { return step(redo_, undo_, project); }

void History::clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace vorelle::editor
