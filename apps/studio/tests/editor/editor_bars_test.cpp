// The editor's bars: the transport row, the title bar's rename and the top bar.
#include "support/editor_frames.h"
#include "support/held_disk_writer.h"
#include "support/text_boxes.h"

#include "ui/input.h"
#include "vl_project/package.h"

#include <gtest/gtest.h>

namespace vorelle::editor::testing {
namespace {

using std::chrono::milliseconds;

// An export that runs while the returned sender lives: the job's end is its last sender going.
vl::Sender<jobs::ExportMsg> running_export(screen::EditorPanels& panels) {
  auto [tx, rx] = vl::channel<jobs::ExportMsg>();
  panels.export_state.receiver = std::move(rx);
  return std::move(tx);
}

TEST(MainArea, TimesInTheTransportRow) {
  const std::pair<double, const char*> cases[] = {
      {-5, "0:00.00"}, {5300, "0:05.30"}, {61234, "1:01.23"}, {3'600'000, "60:00.00"}, {754'560, "12:34.56"},
      {59'999, "1:00.00"}, {119'996, "2:00.00"}, {59'994, "0:59.99"}};
  for (auto [ms, text] : cases) EXPECT_EQ(transport_time(ms), text) << ms;
}

TEST(MainArea, DeletionNeedsAnItemOrASecondSlice) {
  Opened o = open_fixture("main-delete");
  Editor& e = *o;
  e.document.selection.chapter = "c";
  EXPECT_FALSE(screen::deletion_available(e));
  e.document.selection.chapter.reset();
  e.document.selection.item = editor::selected::LayerItem{"l"};
  EXPECT_FALSE(screen::deletion_available(e));
  e.document.selection.drop<editor::selected::LayerItem>();
  e.document.selection.item = editor::selected::Clip{0};
  EXPECT_FALSE(screen::deletion_available(e));  // the only slice
  slices_of(e.project(), {{0, 1000}, {1000, 3000}});
  EXPECT_TRUE(screen::deletion_available(e));
  e.document.selection.drop<editor::selected::Clip>();
  e.document.selection.item = editor::selected::Zoom{"z"};
  EXPECT_TRUE(screen::deletion_available(e));
}

TEST(MainArea, SeekButtonsKeepPlayingAndClearTheEnginesAnchor) {
  Opened o = open_fixture("main-seek");
  EditorFrames f(o);
  f.frame();
  o->playhead = 1500;
  o->toggle_playback();
  f.click("go to start");
  EXPECT_TRUE(o->playing);
  EXPECT_LT(o->playhead, 200);
  o->toggle_playback();
  f.click("go to end");
  EXPECT_DOUBLE_EQ(o->playhead, 3000);
  // The engine starts its clock again where the seek put it.
  {
    std::lock_guard lock(o->playback.shared()->mutex);
    o->playback.shared()->clock_anchor = editor::PlaybackShared::Anchor{std::chrono::steady_clock::now(), 1500};
  }
  screen::seek(*o, 800);
  std::lock_guard lock(o->playback.shared()->mutex);
  EXPECT_FALSE(o->playback.shared()->clock_anchor);
  EXPECT_DOUBLE_EQ(o->playback.shared()->position_ms, 800);
}

struct RenameCase {
  std::string typed;
  std::string folder;  // expected package folder name afterwards
  std::string status;  // expected status, empty for none
};

TEST(TitleBar, RenameCases) {
  const RenameCase cases[] = {
      {"p", "p.vorelle", ""},                // the same name
      {"  p  ", "p.vorelle", ""},            // the same but for spaces
      {"my.demo?", "mydemo.vorelle", "Saved"},
      {"   ", "Recording.vorelle", "Saved"},
      {"taken", "p.vorelle", "A project with that name already exists"},
      {"empty", "p.vorelle", "A project with that name already exists"},  // an empty folder is not replaced
      {std::string(150, 'x'), std::string(100, 'x') + ".vorelle", "Saved"},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    Opened o = open_fixture("title-rename");
    std::filesystem::create_directories(o.dir.parent_path() / "taken.vorelle" / "inside");
    std::filesystem::create_directories(o.dir.parent_path() / "empty.vorelle");
    o->project().name = "p";
    o->rename_buffer = c.typed;
    screen::rename_project(*o);
    vorelle::editor::testing::written(*o);
    EXPECT_FALSE(o->rename_buffer);
    EXPECT_EQ(o->project_dir.filename(), c.folder);
    EXPECT_TRUE(std::filesystem::exists(o->project_dir / "project.json"));
    EXPECT_EQ(o->status ? o->status->text : "", c.status);
    if (c.status == "Saved") {
      EXPECT_FALSE(std::filesystem::exists(o.dir));
      EXPECT_EQ(o->take_recent_path(), o->project_dir);
      EXPECT_EQ(o->project().name, o->project_dir.stem().string());
    }
  }
}

// The name project.json in `folder` holds, empty when the package does not open.
std::string name_on_disk(const std::filesystem::path& folder) {
  auto package = vl_project::open_package(folder);
  return package ? package->project.name : "";
}

// A rename is a step of its own, and the package folder goes with the name both ways.
TEST(TitleBar, UndoAndRedoOfARenameMoveThePackageFolder) {
  namespace fs = std::filesystem;
  Opened o = open_fixture("title-rename-undo");
  o->project().name = "p";
  o->playhead = 1000;
  o->split_at_playhead();
  const fs::path first = o.dir, renamed = o.dir.parent_path() / "Demo.vorelle";
  o->rename_buffer = "Demo";
  screen::rename_project(*o);
  vorelle::editor::testing::written(*o);
  ASSERT_EQ(o->project_dir, renamed);
  EXPECT_EQ(o->document.history.undo_steps().size(), 2u);
  o->take_recent_path();

  o->undo();

  vorelle::editor::testing::written(*o);
  EXPECT_EQ(o->project().name, "p");
  EXPECT_EQ(o->project_dir, first);
  EXPECT_EQ(o->session.package.folder, first);
  EXPECT_FALSE(fs::exists(renamed));
  EXPECT_EQ(name_on_disk(first), "p");
  EXPECT_EQ(o->project().scenes.front().slices.size(), 2u);  // the split is a step of its own
  EXPECT_EQ(o->take_recent_path(), first);

  o->redo();

  vorelle::editor::testing::written(*o);
  EXPECT_EQ(o->project().name, "Demo");
  EXPECT_EQ(o->project_dir, renamed);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(name_on_disk(renamed), "Demo");
  EXPECT_EQ(o->take_recent_path(), renamed);

  // Something took the old folder's place meanwhile: the undo is refused, name and folder agree.
  fs::create_directories(first);
  o->undo();
  vorelle::editor::testing::written(*o);
  EXPECT_EQ(o->project().name, "Demo");
  EXPECT_EQ(o->project_dir, renamed);
  EXPECT_EQ(o->document.history.undo_steps().size(), 2u);
  EXPECT_TRUE(o->document.history.redo_steps().empty());
  EXPECT_EQ(o->status ? o->status->text : "", "A project with that name already exists");
  fs::remove(first);

  // An undone rename is gone once another edit is made; the split still undoes alone.
  o->undo();
  vorelle::editor::testing::written(*o);
  o->playhead = 500;
  o->split_at_playhead();
  o->undo();
  vorelle::editor::testing::written(*o);
  o->undo();
  vorelle::editor::testing::written(*o);
  EXPECT_EQ(o->project().name, "p");
  EXPECT_EQ(o->project_dir, first);
  EXPECT_EQ(o->project().scenes.front().slices.size(), 1u);
}

// The undo's step follows the folder's move, which waits in the disk writer: an edit made
// meanwhile is not the step undone, it stays, and the name follows the folder as a step of its own.
TEST(TitleBar, AnEditMadeWhileTheUndoOfARenameWaitsOnTheDiskStays) {
  namespace fs = std::filesystem;
  Opened o = open_fixture("title-rename-undo-held");
  o->project().name = "p";
  const fs::path first = o.dir, renamed = o.dir.parent_path() / "Demo.vorelle";
  o->rename_buffer = "Demo";
  screen::rename_project(*o);
  vorelle::editor::testing::written(*o);
  ASSERT_EQ(o->project_dir, renamed);
  const std::size_t slices = o->project().scenes.front().slices.size();
  {
    vorelle::testing::HeldDiskWriter held;
    o->undo();
    EXPECT_EQ(o->project().name, "Demo") << "the name changed before its folder moved";
    o->playhead = 1000;
    o->split_at_playhead();
  }
  vorelle::editor::testing::written(*o);
  EXPECT_EQ(o->project_dir, first);
  EXPECT_EQ(o->project().name, "p");
  EXPECT_EQ(name_on_disk(first), "p");
  EXPECT_EQ(o->project().scenes.front().slices.size(), slices + 1) << "the edit made meanwhile was undone";
  // Undone in turn, the name's step gives the folder back to the name it takes.
  o->undo();
  vorelle::editor::testing::written(*o);
  EXPECT_EQ(o->project().name, "Demo");
  EXPECT_EQ(o->project_dir, renamed);
  EXPECT_EQ(o->project().scenes.front().slices.size(), slices + 1);
}

TEST(TitleBar, ClickTypeAndEnterOrEscape) {
  Opened o = open_fixture("title-flow");
  EditorFrames f(o);
  f.frame();
  const std::string before = o->project().name;
  f.click("project name");
  f.frame();
  ASSERT_TRUE(o->rename_buffer);
  EXPECT_FLOAT_EQ(f.control("rename field").width(), 160);  // a short name
  o->rename_buffer = "Renamed demo";
  f.key(ui::key::Escape);
  EXPECT_FALSE(o->rename_buffer);
  EXPECT_EQ(o->project().name, before);

  f.click("project name");
  f.frame();
  o->rename_buffer = "Renamed demo";
  f.frame();
  f.key(ui::key::Enter);
  vorelle::editor::testing::written(*o);  // the folder's move is the disk writer's
  EXPECT_EQ(o->project_dir.filename(), "Renamed demo.vorelle");

  // While a job writes into the package the name takes no click.
  const auto job = running_export(*o.panels);
  f.click("project name");
  f.frame();
  EXPECT_FALSE(o->rename_buffer);
}

TEST(TopBar, StatusShowsForFourSeconds) {
  Opened o = open_fixture("top-status");
  o->set_status("Split");
  o.clock->advance(milliseconds(3900));
  EXPECT_EQ(screen::shown_status(*o), "Split");
  o.clock->advance(milliseconds(100));
  EXPECT_FALSE(screen::shown_status(*o));
  o->status->at = o.clock->now + milliseconds(10);  // set "later" than now
  EXPECT_EQ(screen::shown_status(*o), "Split");
}

// The name is centred on the row: a long status takes only the room between it and the help.
TEST(TopBar, TheStatusLineStaysClearOfTheProjectName) {
  Opened o = open_fixture("top-status-room");
  EditorFrames f(o);
  for (const char* name : {"project name", "rename field"}) {
    SCOPED_TRACE(name);
    if (std::string_view(name) == "rename field") o->rename_buffer = o->project().name;
    o->set_status("Added a title: write it in the sidebar, drag it on the preview");
    f.frame();
    ASSERT_TRUE(f.has("status"));
    const ui::Rect status = f.control("status");
    EXPECT_GE(status.min.x, f.control(name).max.x);
    EXPECT_LE(status.max.x, f.control("shortcut help").min.x);
    EXPECT_GT(status.width(), 0);
  }
}

// A name too long for the bar at 1280 wide is cut with "…" before the shortcut help, its suffix
// kept; the whole name shows on hover. A short one is drawn whole.
TEST(TopBar, ALongProjectNameIsCutBeforeTheShortcutHelp) {
  Opened o = open_fixture("top-long-name");
  EditorFrames f(o, {1280, 720});
  const std::string long_name = "Quarterly review of the onboarding flow for new customers in spring, final cut";
  const auto drawn = [](std::string_view word) {
    for (const vorelle::testing::TextRun& r : vorelle::testing::drawn_text_runs())
      if (r.text.find(word) != std::string::npos) return true;
    return false;
  };
  for (const std::string& name : {std::string("Demo"), long_name}) {
    SCOPED_TRACE(name);
    o->project().name = name;
    f.frame();
    f.frame();
    const ui::Rect shown = f.control("project name"), help = f.control("shortcut help");
    EXPECT_LE(shown.max.x, help.min.x) << "the name runs under the shortcut help";
    EXPECT_GE(shown.min.x, f.control("Move project to Trash").max.x) << "the name runs under the left buttons";
    EXPECT_FALSE(drawn("final")) << "the whole long name is drawn";
    EXPECT_TRUE(drawn(".vorelle"));
  }
  // Whole on hover.
  const ui::Rect shown = f.control("project name");
  for (int i = 0; i < 90 && !drawn("final"); ++i) f.frame({ui::ev::PointerMoved{shown.center()}});
  EXPECT_TRUE(drawn("final")) << "the whole name shows nowhere on hover";
}

TEST(TopBar, SidebarToggleUndoRedoAndTrash) {
  Opened o = open_fixture("top-buttons");
  EditorFrames f(o);
  f.frame();
  f.click("sidebar toggle");
  EXPECT_FALSE(o->sidebar_open);
  for (double at : {500.0, 1000.0, 1500.0}) {
    o->playhead = at;
    o->split_at_playhead();
  }
  f.click("undo");
  f.click("undo");
  f.click("redo");
  EXPECT_EQ(o->document.history.undo_steps().size(), 2u);
  EXPECT_EQ(o->document.history.redo_steps().size(), 1u);

  {
    const auto job = running_export(*o.panels);
    f.click("Move project to Trash");
    EXPECT_FALSE(o->trash_requested);
  }
  f.frame();  // the export's end is taken in
  f.click("Move project to Trash");
  EXPECT_TRUE(o->trash_requested);
  f.click("export");
  EXPECT_TRUE(o.panels->export_state.open);
}

TEST(TopBar, UpdateOfferByState) {
  namespace st = base::state;
  const std::string page = "https://example.org/releases/v2.1.0";
  const screen::UpdateOffer restart{"Restart for v2.1.0",
                            "Vorelle v2.1.0 is downloaded: save, quit, install it and open it again", std::nullopt};
  const screen::UpdateOffer open_page{"Update v2.1.0", "Vorelle v2.1.0 is out: open the release page to download it", page};
  const struct {
    base::State state;
    bool job_runs;
    std::optional<screen::UpdateOffer> offer;
  } cases[] = {
      {st::Ready{"2.1.0"}, false, restart},
      {st::Ready{"2.1.0"}, true, std::nullopt},
      {st::Available{"2.1.0", page}, false, open_page},
      {st::Available{"2.1.0", page}, true, open_page},
      {st::Failed{"2.1.0", page, "checksum mismatch"}, true, open_page},
      {st::Idle{}, false, std::nullopt},
      {st::Checking{}, false, std::nullopt},
      {st::Downloading{"2.1.0", 10, 100}, false, std::nullopt},
      {st::UpToDate{}, false, std::nullopt},
      {st::CheckFailed{"offline"}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.state.index()) + (c.job_runs ? " with a job" : ""));
    EXPECT_EQ(screen::update_offer(c.state, c.job_runs), c.offer);
  }
}

// An editor whose updater has a downloaded release staged: the install's only trace on this
// system is the state it leaves (failed: no setup program runs here).
struct ReadyUpdate {
  Opened o;
  explicit ReadyUpdate(const std::string& name) : o(open_fixture(name)) {
    auto u = std::make_shared<base::Updater>();
    u->staged = base::StagedUpdate{"/nonexistent/setup.exe", "/nonexistent/vorelle"};
    base::set_state(*u, base::state::Ready{"2.1.0"});
    o->updater = std::move(u);
  }
  bool installed() { return std::holds_alternative<base::state::Failed>(base::snapshot(*o->updater)); }
};

TEST(TopBar, RestartHiddenWhileAnExportRunsThenInstalls) {
  ReadyUpdate r("top-restart-clean");
  EditorFrames f(r.o);
  {
    const auto job = running_export(*r.o.panels);
    f.frame();
    EXPECT_FALSE(f.has("update"));
  }
  f.frame();
  f.frame();
  ASSERT_TRUE(f.has("update"));
  f.click("update");
  EXPECT_TRUE(r.installed());
  EXPECT_FALSE(r.o->status);  // nothing unsaved: no save
}

TEST(TopBar, RestartSavesUnsavedEditsFirst) {
  ReadyUpdate r("top-restart-dirty");
  EditorFrames f(r.o);
  f.frame();
  r.o->playhead = 700;
  r.o->split_at_playhead();
  f.click("update");
  // The install follows the save's write.
  vorelle::editor::testing::written(*r.o);
  f.frame();
  EXPECT_TRUE(r.installed());
  EXPECT_FALSE(r.o->dirty);
  EXPECT_EQ(r.o->status->text, "Saved");
}

TEST(TopBar, RestartWhoseSaveFailsDoesNotInstall) {
  ReadyUpdate r("top-restart-failed-save");
  EditorFrames f(r.o);
  f.frame();
  r.o->playhead = 700;
  r.o->split_at_playhead();
  // A directory where the package writer must put a file.
  std::filesystem::remove(r.o.dir / "meta.json");
  std::filesystem::create_directories(r.o.dir / "meta.json" / "in-the-way");
  f.click("update");
  vorelle::editor::testing::written(*r.o);
  f.frame();
  EXPECT_FALSE(r.installed());
  EXPECT_TRUE(r.o->dirty);
  ASSERT_TRUE(r.o->status);
  EXPECT_TRUE(r.o->status->text.starts_with("Save failed: ")) << r.o->status->text;
  f.frame();
  EXPECT_TRUE(f.has("status"));
}

TEST(TopBar, RestartWithTheFolderGoneInstallsWithoutSaving) {
  ReadyUpdate r("top-restart-gone");
  EditorFrames f(r.o);
  f.frame();
  r.o->playhead = 700;
  r.o->split_at_playhead();
  std::filesystem::remove_all(r.o.dir);
  f.click("update");
  EXPECT_TRUE(r.installed());
  EXPECT_EQ(r.o->status->text, "Split");
  EXPECT_FALSE(std::filesystem::exists(r.o.dir));
}

TEST(TopBar, ProjectsLeavesTheEditor) {
  Opened o = open_fixture("top-projects");
  EditorFrames f(o);
  f.frame();
  f.click("Projects");
  EXPECT_TRUE(f.left);
}

}  // namespace
}  // namespace vorelle::editor::testing
