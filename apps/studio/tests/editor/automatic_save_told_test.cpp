// An automatic save that fails is told when it fails, on the screen and in the log, and so is the
// one that works again, as the program's loop runs them with nobody at the window: the open
// package's folder moved away under an edit, then put back.
#include "support/app_frames.h"
#include "support/editor_fixture.h"
#include "support/frame_loop.h"
#include "support/own_home.h"

#include "app/editor/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kSplitKey = 83;  // S

TEST(AutomaticSaveTold, AFailureShowsWithinTheSavesDelayAndASecondAndTheSaveThatWorksAgainFollows) {
  vorelle::testing::OwnHome home("automatic-save-told");
  const fs::path package = home.dir / "projects" / "Told.vorelle";
  editor::testing::copy_fixture_package("automatic-save-told", package);
  AppInit init = support::frames::quiet_init();
  init.jobs = projects::default_project_jobs();
  init.pending_open = package;
  ui::HeadlessRunner runner({1280, 800});
  App app(std::move(init));
  support::FrameLoop loop(runner, app, [&] { runner.frame(app); });
  // The open is a job on a worker whose end a frame shows, as the save's failure is: its time is
  // the machine's pace, which the failure is given on top of the save's delay and a second.
  const auto opening = ui::Clock::now();
  ASSERT_TRUE(loop.until([&] { return app.open_editor() != nullptr; }, 120s).done);
  const auto open_took = ui::Clock::now() - opening;
  editor::Editor& ed = *app.open_editor();
  EXPECT_TRUE(loop.settles(3s, 60s)) << "the editor keeps drawing with nothing under way";

  const fs::path away = home.dir / "moved away";
  fs::rename(package, away);
  // A split at one second, by its key: pressed in one frame, released in the next.
  ed.playhead = 1000;
  runner.frame(app, {ui::ev::Key{kSplitKey, true}});
  const auto edited = ui::Clock::now();
  runner.frame(app, {ui::ev::Key{kSplitKey, false}});
  ASSERT_TRUE(ed.dirty) << "the key made no edit";
  ::testing::internal::CaptureStderr();  // the save waits 1.5 s after the edit

  const std::string failed = "Save failed: the project folder " + package.string() + " no longer exists";
  const auto told = loop.until([&] { return screen::shown_status(ed) == failed && ed.controls.contains("status"); }, 10s);
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(ui::Clock::now() - edited);
  EXPECT_TRUE(told.done) << "the failed save was never shown; the status line says "
                         << screen::shown_status(ed).value_or("nothing");
  EXPECT_LE(after, 2500ms + 4 * open_took) << "the failure was shown that long after the edit, the open taking "
                                           << std::chrono::duration_cast<std::chrono::milliseconds>(open_took).count() << " ms";
  std::printf("the failed save was told %.2f s after the edit, the open took %.2f s\n", after.count() / 1000.0,
              std::chrono::duration<double>(open_took).count());
  // Still failing: tried again, and said again over another message, but logged once.
  ed.set_status("Another message");
  EXPECT_TRUE(loop.until([&] { return screen::shown_status(ed) == failed; }, 10s).done) << "no save was tried again";
  EXPECT_TRUE(loop.until([] { return false; }, 3s).frames > 0) << "no save was tried again";
  EXPECT_EQ(screen::shown_status(ed), failed);
  EXPECT_TRUE(ed.dirty);

  fs::rename(away, package);
  EXPECT_TRUE(loop.until([&] { return screen::shown_status(ed) == "Saved again"; }, 10s).done)
      << "the save that worked was not told; the status line says " << screen::shown_status(ed).value_or("nothing");
  EXPECT_FALSE(ed.dirty);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  const std::string failure_line = " warning vorelle::editor: " + failed + "\n";
  EXPECT_NE(logged.find(failure_line), std::string::npos) << logged;
  EXPECT_EQ(logged.find(failure_line), logged.rfind(failure_line)) << "logged more than once: " << logged;
  EXPECT_NE(logged.find(" warning vorelle::editor: Saved again in " + package.string() + "\n"), std::string::npos)
      << logged;
}

}  // namespace
}  // namespace vorelle::shell
