#pragma once
// What a panel is given of the editor: the document it edits, the session that shows the
// project, the playhead and the status line. A panel draws from it and acts through it, never
// through the Editor itself.

#include "app/editor/document.h"
#include "ui/interact.h"
#include "vl_session/edit_session.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace vorelle::editor {

using Instant = std::chrono::steady_clock::time_point;
// The editor's clock: timers and the status line read it; tests replace it.
using Clock = std::function<Instant()>;

struct StatusLine {
  std::string text;
  Instant at;
};

// What an edit does to the editor beyond the project and its history; the Editor answers it.
class EditRefresh {
 public:
  virtual ~EditRefresh() = default;
  // After a committed change: the session rebuilt, the audio lanes packed, the preview sized and
  // drawn again, the project marked changed, the playhead kept on the timeline, playback
  // resynchronised.
  virtual void project_changed() = 0;
  // After one frame's value of a live gesture: only the session rebuilt, the preview asked to
  // draw again and the project marked changed.
  virtual void live_changed() = 0;
};

struct EditorView {
  Document& document;
  vl_session::EditSession& session;
  double& playhead;  // timeline ms
  std::optional<StatusLine>& status;
  const Clock& clock;
  EditRefresh& refresh;
  std::map<std::string, ui::Rect>& controls;  // where the panels drew their named controls this frame

  vl_project::Project& project() const { return session.package.project; }
  // The status line's text from now on.
  void set_status(std::string text) const { status = StatusLine{std::move(text), clock()}; }

  // The two ways an edit lands: copy the project, change it in place and commit() the copy; or
  // snapshot_step(), change it, project_changed().
  void commit(vl_project::Project before) const;
  // A copy of the project as one undo step, the oldest dropped beyond the history's limit.
  void snapshot_step() const { document.history.commit(project().clone()); }
  void project_changed() const { refresh.project_changed(); }
  void live_changed() const { refresh.live_changed(); }
};

}  // namespace vorelle::editor
