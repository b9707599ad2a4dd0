#pragma once
// File, folder and save dialogs. The real ones run zenity (an argument vector, never a shell); the
// scripted double answers from a queue, for tests.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorelle::ui {

struct FileFilter {
  std::string name;                     // "Videos"
  std::vector<std::string> extensions;  // {"mp4", "mov"}
};

struct DialogRequest {
  enum class Kind { OpenFile, PickFolder, SaveFile } kind = Kind::OpenFile;
  std::string title;
  std::vector<FileFilter> filters;
  std::optional<std::filesystem::path> start_folder;  // none: the dialog's own default
  std::string file_name;  // a save dialog's proposed name ("Demo.srt")
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows the dialog and waits for it: the frame stands still meanwhile. The chosen path, or
  // none when the user cancelled (or no dialog could be shown).
  std::optional<std::filesystem::path> ask(const DialogRequest& request);
  // True once after a dialog closed. What the window gathered while it was open was meant for
  // the dialog, so the next frame drops it (drop_presses) rather than acting on it late.
  bool take_closed() { return std::exchange(closed_, false); }

 private:
  virtual std::optional<std::filesystem::path> choose(const DialogRequest& request) = 0;
  bool closed_ = false;
};

class ZenityDialogs final : public Dialogs {
 public:
  // The argument vector for a request (after the program name).
  static std::vector<std::string> arguments(const DialogRequest& request);

 private:
  std::optional<std::filesystem::path> choose(const DialogRequest& request) override;
};

class ScriptedDialogs final : public Dialogs {
 public:
  std::deque<std::optional<std::filesystem::path>> answers;  // taken in order; none left: cancel
  std::vector<DialogRequest> asked;

 private:
  std::optional<std::filesystem::path> choose(const DialogRequest& request) override;
};

}  // namespace vorelle::ui
