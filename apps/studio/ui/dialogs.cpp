#include "ui/dialogs.h"

#include "vl_core/log.h"
#include "vl_platform/child_process.h"
#include "vl_platform/desktop.h"
#include "vl_platform/keyboard_handover.h"

#include <thread>

namespace vorelle::ui {

std::vector<std::string> ZenityDialogs::arguments(const DialogRequest& r) {
  std::vector<std::string> args{"--file-selection", "--title=" + r.title};
  if (r.kind == DialogRequest::Kind::PickFolder) args.push_back("--directory");
  if (r.kind == DialogRequest::Kind::SaveFile) {
    args.push_back("--save");
    // The proposed name, in the start folder when there is one.
    const std::filesystem::path name = r.start_folder ? *r.start_folder / r.file_name : std::filesystem::path(r.file_name);
    if (!name.empty()) args.push_back("--filename=" + name.string());
  } else if (r.start_folder) {
    // A trailing "/" makes zenity open the folder rather than select it.
    args.push_back("--filename=" + (*r.start_folder / "").string());
  }
  for (const FileFilter& f : r.filters) {
    std::string pattern = "--file-filter=" + f.name + " |";
    for (const std::string& e : f.extensions) pattern += " *." + e;
    args.push_back(std::move(pattern));
  }
  return args;
}

std::optional<std::filesystem::path> Dialogs::ask(const DialogRequest& request) {
  auto chosen = choose(request);
  closed_ = true;
  return chosen;
}

std::optional<std::filesystem::path> ZenityDialogs::choose(const DialogRequest& request) {
  vl_platform::Command cmd{"zenity", arguments(request)};
  cmd.stdout_mode = vl_platform::Stream::Pipe;
  auto child = vl_platform::ChildProcess::spawn(cmd);
  if (!child) {
    vl::log::warn("vorelle::ui", "file dialog: " + child.error().message());
    return std::nullopt;
  }
  // Without a window manager the chooser would show without the keyboard, which stays with our
  // window; the watch ends with the chooser.
  std::jthread keyboard([pid = std::uint32_t(child->pid())](std::stop_token stop) {
    if (auto desktop = vl_platform::open_x11_desktop()) vl_platform::give_keyboard_when_shown(*desktop, pid, stop);
  });
  auto out = child->read_stdout_to_end();
  auto code = child->wait();
  if (!out || !code || *code != 0) return std::nullopt;  // cancelled
  std::string path = *out;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  if (path.empty()) return std::nullopt;
  return std::filesystem::path(path);
}

std::optional<std::filesystem::path> ScriptedDialogs::choose(const DialogRequest& request) {
  asked.push_back(request);
  if (answers.empty()) return std::nullopt;
  auto a = std::move(answers.front());
  answers.pop_front();
  return a;
}

}  // namespace vorelle::ui
