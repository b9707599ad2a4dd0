#pragma once
// The editor screen. Empty for now: the editing state, its panels and its jobs come later.
// It already answers what the application shell asks of it (go back, unsaved changes, running
// tasks, save, the project to remember in Recent, share requests and their progress, the
// keep-or-trash marks, the My voice form's lists).

#include "app/share_types.h"
#include "ui/context.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorelle::editor {

struct ShareProgress {
  float fraction = 0;
  std::optional<std::string> label;
};

struct StatusLine {
  std::string text;
  std::chrono::system_clock::time_point at;
};

// The form for recording the user's own voice, as far as dropped recordings fill it.
struct MyVoiceSample {
  std::filesystem::path path;
  std::optional<std::string> label;
  double length_ms = 0;
  bool silent = false, distorted = false;
};
struct MyVoiceForm {
  bool open = false;
  std::vector<std::filesystem::path> recordings;
  std::vector<MyVoiceSample> samples;
  std::optional<std::string> error;
};

class Editor {
 public:
  explicit Editor(std::filesystem::path folder);

  // Draws the editor; true when the user asks to go back to the start screen.
  bool update(ui::Context& ctx);

  const std::filesystem::path& folder() const { return folder_; }
  bool has_unsaved_changes() const { return unsaved_changes || unsaved_config_changes; }
  bool task_running() const { return export_running || agent_running; }
  // The announcing save.
  void save();
  // Saves unsaved changes, unless the project folder is gone (a project moved to the Trash is
  // not written back).
  void save_if_changed();
  // The project path to put into Recent, once.
  std::optional<std::filesystem::path> take_recent_path() { return std::exchange(remember_, std::nullopt); }
  void set_status(std::string text) { status = StatusLine{std::move(text), std::chrono::system_clock::now()}; }

  bool unsaved_changes = false;
  bool unsaved_config_changes = false;
  bool export_running = false;
  bool agent_running = false;
  int saves = 0;

  std::string project_name;  // the title the editor shows
  double duration_s = 0;     // the project's duration

  // Keep-or-trash marks.
  bool fresh = false;
  bool made_from_template = false;
  bool trash_requested = false;  // "Move project to Trash" from the view menu

  // Sharing.
  std::optional<share::ShareRequest> share_request;
  std::optional<share::ShareDetails> share_details;
  bool cancel_share = false;
  ShareProgress share_progress;
  std::optional<share::ShareOutcome> share_outcome;
  std::optional<StatusLine> status;

  MyVoiceForm my_voice;

 private:
  std::filesystem::path folder_;
  std::optional<std::filesystem::path> remember_;
};

}  // namespace vorelle::editor
