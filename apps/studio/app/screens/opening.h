#pragma once
// The opening screen: the loader's or appender's progress while a project opens, imports or
// grows, with its cancel button.

#include "app/projects/project_jobs.h"
#include "ui/context.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace vorelle::screens {

namespace screen {
struct Opening {
  vl::Channel<projects::LoaderMsg>::Receiver receiver;
  std::filesystem::path path;
  std::shared_ptr<projects::OpenProgress> progress;
  std::optional<std::chrono::steady_clock::time_point> started;  // the estimate's start, per job
  bool appending = false;  // the appender's job, else the loader's
};
}  // namespace screen

// What the opening screen asked for in one frame.
struct CancelOpening {};

std::optional<CancelOpening> draw_opening(ui::Context& ctx, screen::Opening& s);

}  // namespace vorelle::screens
