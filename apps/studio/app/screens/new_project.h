#pragma once
// The new-project screen: a drop zone for a screencast or video, the video picker, the way
// back, and the Loom link field.

#include "ui/context.h"

#include <optional>
#include <string>
#include <variant>

namespace vorelle::screens {

namespace screen {
struct NewProject {};
}  // namespace screen

// What the new-project screen asked for in one frame.
namespace new_project {
struct ChooseVideo {};
struct BackToProjects {};
struct Loom { std::string link; };
}  // namespace new_project
using NewProjectAction = std::variant<new_project::ChooseVideo, new_project::BackToProjects, new_project::Loom>;

// The new-project screen's drop zone (centred, 120 less than the window each way, at most
// 640 x 440) and the width of its rows of controls.
struct NewProjectLayout {
  ui::Vec2 zone;
  float row_width = 0;
};
NewProjectLayout new_project_layout(ui::Vec2 window);

// `loom_text`: the link field, kept between visits; an accepted link empties it.
std::optional<NewProjectAction> draw_new_project(ui::Context& ctx, std::string& loom_text);

}  // namespace vorelle::screens
