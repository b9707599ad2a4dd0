// The roads out of the program: the quit every cause ends in, the one a user asked for, and
// the one nobody can answer.
#include "app/shell/app.h"

#include "app/base/prefs.h"
#include "app/screens/recorder/recorder_launch.h"
#include "app/screens/recorder/recording_controls.h"
#include "app/screens/recorder/start_work.h"
#include "vl_core/log.h"

#include <cstdio>

namespace vorelle::shell {

namespace {
constexpr const char* kLog = "vorelle::app";

std::string seconds_text(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", ms / 1000);
  return text;
}
}  // namespace

void App::keep_recording_at_quit() {
  auto* shown = std::get_if<screens::screen::Recording>(&screen_);
  if (!shown) return;
  // A start whose recorders are starting is waited for, and what came up is kept as a recording
  // under way is; one still in its countdown is left: it removes what it made on its own thread,
  // which the program's end waits for.
  if (auto* countdown = std::get_if<recorder::phase::Countdown>(&shown->screen.phase)) {
    const std::shared_ptr<recorder::StartWork> start = countdown->start;
    std::optional<recorder::StartWork::Started> started = start ? start->wait_and_take() : std::nullopt;
    if (!started || !*started) {
      if (start) start->leave();
      return;
    }
    shown->screen.phase = recorder::phase::Recording{std::move(**started)};
  }
  const std::filesystem::path folder = shown->screen.folder;
  // As the stop button: the recorders stop and close their files, the metadata is written
  // finished, and the project is made; a finish under way is waited for. The editor is not
  // opened: the program is going.
  const recorder::ControlsOutcome out = recorder::finish_now(shown->screen, recorder_services());
  if (const auto* finished = std::get_if<recorder::outcome::Finished>(&out)) {
    base::prefs::remember_recent(prefs_, finished->package);
    vl::log::warn(kLog, "The recording under way was kept: " + seconds_text(finished->kept_ms) + " in the project " +
                            finished->package.string());
  } else if (const auto* stopped = std::get_if<recorder::outcome::Stopped>(&out)) {
    vl::log::error(kLog, "The recording under way could not be kept as a project (" + stopped->message.value_or("") +
                             "); what was recorded stays in " + folder.string());
  }
}

void App::quit(ui::Context& ctx) {
  if (!quitting_) keep_recording_at_quit();
  quitting_ = true;
  ctx.send(ui::cmd::Close{});
}

void App::quit_asking(ui::Context& ctx) {
  if (ready_to_leave(QuitApp{})) quit(ctx);
}

void App::quit_unasked(ui::Context& ctx, const std::string& cause) {
  if (quitting_) return;
  vl::log::warn(kLog, "Quitting on " + cause);
  if (!keep_open_editor()) vl::log::error(kLog, "The project could not be saved; quitting anyway");
  quit(ctx);
}

}  // namespace vorelle::shell
