#pragma once
// What the start screen asked for in one frame, carried out later in the same frame.

#include "app/base/prefs.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::screens {

// What is recorded: the recording start names the recording folder after it.
enum class SourceKind : std::uint8_t { Display = 0, Window = 1, Area = 2 };

// The sources of one recording as the start bar chose them; the window and area selections
// fill in `region` (desktop points) and, for a window, `window_id`.
struct RecordingRequest {
  struct Region {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Region&, const Region&) = default;
  };
  std::optional<Region> region;
  std::optional<std::string> display_id;  // decimal
  std::optional<std::string> window_id;
  std::optional<std::string> camera_id;
  std::optional<std::string> microphone_id;
  std::uint64_t countdown_ms = 5000;
  bool record_system_audio = false;
  bool record_input = true;
  SourceKind kind = SourceKind::Display;
  friend bool operator==(const RecordingRequest&, const RecordingRequest&) = default;
};

namespace action {
struct OpenRecent { std::filesystem::path path; };
struct OpenProject {};
struct NewProject {};
struct FromStoryTemplate { std::string id; };
struct FromUserTemplate { std::filesystem::path path; };
struct TrashTemplate { std::filesystem::path path; };
struct StartRecording { RecordingRequest request; };
struct SelectArea { RecordingRequest request; };
struct SelectWindow { RecordingRequest request; };
struct SetAppearance { shell::Appearance appearance; };
struct SetCheckUpdates { bool on; };
struct CheckForUpdates {};
struct TrashRecent { std::filesystem::path path; };
struct Quit {};
}  // namespace action

using StartAction =
    std::variant<action::OpenRecent, action::OpenProject, action::NewProject, action::FromStoryTemplate,
                 action::FromUserTemplate, action::TrashTemplate, action::StartRecording, action::SelectArea,
                 action::SelectWindow, action::SetAppearance, action::SetCheckUpdates, action::CheckForUpdates,
                 action::TrashRecent, action::Quit>;

}  // namespace vorelle::screens
