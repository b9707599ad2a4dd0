#pragma once
// "vl template ID": a new project package told as a story template describes it. Its recording
// is a still of the story's background made a short video; over it lie a hook title, three
// beats (each a headline with its label over a card) and an end card.

#include "vl_core/result.h"
#include "vl_services/templates.h"

#include <filesystem>
#include <functional>
#include <string>

namespace vl_companion {

// The picture, its video, the package, the story's titles, the package's picture.
inline constexpr int kStorySteps = 5;

// Called after each of the kStorySteps steps with the number of steps done.
using StepDone = std::function<void(int done)>;

// The new package's folder in `projects`, or a sentence saying why there is none; a failure
// leaves nothing behind.
vl::Result<std::filesystem::path, std::string> make_story_project(const vl_services::templates::StoryTemplate& story,
                                                                  const std::filesystem::path& projects,
                                                                  const StepDone& step_done);

}  // namespace vl_companion
