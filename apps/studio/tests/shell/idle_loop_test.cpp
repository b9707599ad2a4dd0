// The program's loop left alone, with a project open and on the start screen, pointer outside
// and no input: it draws no frame, and what it watches still reaches the screen, one frame each:
// the project changed on disk, a status line whose time is up, a tray choice; and the window
// system's close request, which acts in the frames it wakes.
#include "support/app_frames.h"
#include "support/editor_fixture.h"
#include "support/frame_loop.h"
#include "support/own_home.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Another program writes project.json with a new name; its time moves on.
void write_outside(const fs::path& package, const vl_project::Project& now) {
  vl_project::Project changed = now.clone();
  changed.name = "Renamed elsewhere";
  const auto before = fs::last_write_time(package / "project.json");
  vl_session::testing::write_project(package, changed);
  fs::last_write_time(package / "project.json", before + 5s);
}

TEST(IdleLoop, DrawsNothingUntilTheDiskAStatusTimeOrTheTrayAsks) {
  vorelle::testing::OwnHome home("idle");
  const fs::path package = home.dir / "projects" / "Idle.vorelle";
  editor::testing::copy_fixture_package("idle-loop", package);
  AppInit init = support::frames::quiet_init();
  init.jobs = projects::default_project_jobs();
  init.pending_open = package;
  init.tray = std::make_unique<Tray>();
  ui::HeadlessRunner runner({1280, 800});
  App app(std::move(init));
  support::FrameLoop loop(runner, app, [&] { runner.frame(app); });
  ASSERT_TRUE(loop.until([&] { return app.open_editor() != nullptr; }, 120s).done);
  editor::Editor& ed = *app.open_editor();

  // What opening started (the preview, the sources) ends; then nothing draws.
  EXPECT_TRUE(loop.settles(3s, 60s)) << "the editor keeps drawing with nothing under way";
  EXPECT_EQ(loop.until([] { return false; }, 3s).frames, 0) << "frames drawn by an editor left alone";

  write_outside(package, ed.project());
  const auto reload = loop.until([&] { return ed.project().name == "Renamed elsewhere"; }, 30s);
  EXPECT_TRUE(reload.done) << "the change on disk never came in";
  EXPECT_EQ(reload.frames, 1) << "the first frame drawn after the change brings it in";
  ASSERT_TRUE(ed.controls.contains("status"));
  EXPECT_TRUE(loop.until([&] { return !ed.controls.contains("status"); }, 30s).done) << "the status line outstays its time";

  EXPECT_TRUE(loop.settles(3s, 60s));
  std::thread([&] { app.tray()->push(TrayCommand::NewRecording); }).join();
  const auto back = loop.until([&] { return app.start_home() != nullptr; }, 30s);
  EXPECT_TRUE(back.done) << "the tray's choice never reached the loop";
  // The reloaded project's preview picture is saved first, and the editor goes in the frame
  // that sees its write's end: the frames between are the write's, not a count to hold.

  EXPECT_TRUE(loop.settles(3s, 60s)) << "the start screen keeps drawing";
  EXPECT_EQ(loop.until([] { return false; }, 3s).frames, 0) << "frames drawn by a start screen left alone";
}

// The window system's close request wakes the loop for one frame, as the window's callback does;
// whatever it leads to reaches the screen in the frames the program asks for itself: back to the
// start screen, or after a save that failed the question whether to leave anyway.
TEST(IdleLoop, AWindowCloseActsInTheFramesItWakes) {
  for (const bool failed_save : {false, true}) {
    SCOPED_TRACE(failed_save ? "after a failed save" : "nothing to save");
    vorelle::testing::OwnHome home(failed_save ? "idle-close-failed" : "idle-close");
    const fs::path package = home.dir / "projects" / "Idle.vorelle";
    editor::testing::copy_fixture_package(failed_save ? "idle-close-failed" : "idle-close", package);
    AppInit init = support::frames::quiet_init();
    init.jobs = projects::default_project_jobs();
    init.pending_open = package;
    ui::HeadlessRunner runner({1280, 800});
    App app(std::move(init));
    support::FrameLoop loop(runner, app, [&] { runner.frame(app); });
    ASSERT_TRUE(loop.until([&] { return app.open_editor() != nullptr; }, 120s).done);
    ASSERT_TRUE(loop.settles(3s, 60s));
    if (failed_save) {
      // An edit whose save cannot replace the project's file, and the failed save's line gone.
      app.open_editor()->dirty = true;
      fs::remove(package / "project.json");
      fs::create_directories(package / "project.json" / "in the way");
      ASSERT_TRUE(loop.settles(5s, 60s));
    }
    runner.context().request_close_from_system();
    runner.signal()->request();  // the wake-up of the window's close callback
    const auto acted = loop.until(
        [&] {
          return failed_save ? app.dialog_text().starts_with("Your last changes could not be saved")
                             : app.start_home() != nullptr;
        },
        30s);
    EXPECT_TRUE(acted.done) << "the close request did not reach the screen";
  }
}

}  // namespace
}  // namespace vorelle::shell
