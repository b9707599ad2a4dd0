#pragma once
// What the start screen asked for in one frame, carried out later in the same frame.

#include "app/prefs.h"

#include <filesystem>
#include <string>
#include <variant>

namespace vorelle::app {

// What the start bar assembled for a recording, handed unchanged to the recording start.
struct StartRequest {
  struct Area { double x = 0, y = 0, width = 0, height = 0; };
  struct WindowTarget { std::string id; double x = 0, y = 0, width = 0, height = 0; };
  std::variant<std::monostate, Area, WindowTarget> target;
};

namespace action {
struct OpenRecent { std::filesystem::path path; };
struct OpenProject {};
struct NewProject {};
struct FromStoryTemplate { std::string id; };
struct FromUserTemplate { std::filesystem::path path; };
struct TrashTemplate { std::filesystem::path path; };
struct Record { StartRequest request; };
struct SelectArea { StartRequest request; };
struct SelectWindow { StartRequest request; };
struct SetAppearance { Appearance appearance; };
struct SetCheckUpdates { bool on; };
struct CheckForUpdates {};
struct TrashRecent { std::filesystem::path path; };
struct Quit {};
}  // namespace action

using StartAction =
    std::variant<action::OpenRecent, action::OpenProject, action::NewProject, action::FromStoryTemplate,
                 action::FromUserTemplate, action::TrashTemplate, action::Record, action::SelectArea,
                 action::SelectWindow, action::SetAppearance, action::SetCheckUpdates, action::CheckForUpdates,
                 action::TrashRecent, action::Quit>;

}  // namespace vorelle::app
