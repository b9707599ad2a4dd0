#pragma once
// File, folder and save dialogs. The real ones run zenity (an argument vector, never a shell); the
// scripted double answers from a queue, for tests.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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
  // The chosen path, or none when the user cancelled (or no dialog could be shown).
  virtual std::optional<std::filesystem::path> ask(const DialogRequest& request) = 0;
};

class ZenityDialogs final : public Dialogs {
 public:
  std::optional<std::filesystem::path> ask(const DialogRequest& request) override;
  // The argument vector for a request (after the program name).
  static std::vector<std::string> arguments(const DialogRequest& request);
};

class ScriptedDialogs final : public Dialogs {
 public:
  std::optional<std::filesystem::path> ask(const DialogRequest& request) override;
  std::deque<std::optional<std::filesystem::path>> answers;  // taken in order; none left: cancel
  std::vector<DialogRequest> asked;
};

}  // namespace vorelle::ui
