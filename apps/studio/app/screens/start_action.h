/*
 * Lists the requests the start screen can make, each a small struct with the data needed to carry
 * it out, joined in one variant. The variant holds a single request, so callers wrap it in an
 * optional for frames without one.
 */
#pragma once
// What the start screen asked for in one frame, carried out later in the same frame.

#include "app/base/prefs.h"
#include "app/screens/recorder/recording_request.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::screens {

namespace action {
struct OpenRecent { std::filesystem::path path; };
struct OpenProject {};
struct NewProject {};
// Story templates are named by an id, user templates by their path.
struct FromStoryTemplate { std::string id; };
struct FromUserTemplate { std::filesystem::path path; };
struct TrashTemplate { std::filesystem::path path; };
// The three recording actions carry a complete request, so the screen selection can run first
// without losing the chosen settings.
struct StartRecording { recorder::RecordingRequest request; };
struct SelectArea { recorder::RecordingRequest request; };
struct SelectWindow { recorder::RecordingRequest request; };
struct SetAppearance { base::Appearance appearance; };
// Carries the new value, not a request to toggle.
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
