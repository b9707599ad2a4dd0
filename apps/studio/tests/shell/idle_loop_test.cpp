// The program's loop left alone, with a project open and on the start screen, pointer outside
// and no input: it draws no frame, and what it watches still reaches the screen, one frame each:
// the project changed on disk, a status line whose time is up, a tray choice.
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
  EXPECT_EQ(back.frames, 1);

  EXPECT_TRUE(loop.settles(3s, 60s)) << "the start screen keeps drawing";
  EXPECT_EQ(loop.until([] { return false; }, 3s).frames, 0) << "frames drawn by a start screen left alone";
}

}  // namespace
}  // namespace vorelle::shell
