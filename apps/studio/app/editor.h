#pragma once
// The editor screen. Empty for now: the editing state, its panels and its jobs come later.
// It already answers what the application object asks of it (go back, unsaved changes,
// running tasks, save, the project to remember in Recent).

#include "ui/context.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace vorelle::editor {

class Editor {
 public:
  explicit Editor(std::filesystem::path folder) : folder_(std::move(folder)), remember_(folder_) {}

  // Draws the editor; true when the user asks to go back to the start screen.
  bool update(ui::Context& ctx);

  const std::filesystem::path& folder() const { return folder_; }
  bool has_unsaved_changes() const { return unsaved_changes; }
  bool task_running() const { return export_running || agent_running; }
  // The announcing save.
  void save();
  // The project path to put into Recent, once.
  std::optional<std::filesystem::path> take_recent_path() { return std::exchange(remember_, std::nullopt); }

  bool unsaved_changes = false;
  bool export_running = false;
  bool agent_running = false;
  int saves = 0;

 private:
  std::filesystem::path folder_;
  std::optional<std::filesystem::path> remember_;
};

}  // namespace vorelle::editor
