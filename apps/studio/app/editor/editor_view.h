#pragma once
// What a panel is given of the editor: the document it edits, the session that shows the
// project, the playhead and the status line. A panel draws from it and acts through it, never
// through the Editor itself.

#include "app/editor/document.h"
#include "vl_session/edit_session.h"

#include <chrono>
#include <functional>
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

struct EditorView {
  Document& document;
  vl_session::EditSession& session;
  double& playhead;  // timeline ms
  std::optional<StatusLine>& status;
  const Clock& clock;

  vl_project::Project& project() const { return session.package.project; }
  // The status line's text from now on.
  void set_status(std::string text) const { status = StatusLine{std::move(text), clock()}; }
};

}  // namespace vorelle::editor
