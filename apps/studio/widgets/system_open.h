#pragma once
// Handing links and folders to the desktop.
//
// The desktop's opener (xdg-open) starts detached from an argument vector; its outcome is not
// awaited or reported. Links from outside (update manifests, share replies, music pages) go
// through `open_external`, which opens only http and https: a `file:` URL, a path or another
// scheme could open local files or programs, so such a text is logged and dropped.

#include <filesystem>
#include <string_view>

namespace vorelle::widgets {

// True for a text whose scheme is http or https (any case).
bool is_web_link(std::string_view text);
// Opens a web link in the browser; anything else is refused (logged, not opened).
void open_external(std::string_view link);
// Opens one of the install links the program builds itself (the schemes "cursor:" and
// "vscode:"); anything else is refused.
void open_install_link(std::string_view link);
// Opens a file or folder the program computed with the desktop's handler.
void open_path(const std::filesystem::path& path);

}  // namespace vorelle::widgets
