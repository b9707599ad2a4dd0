// The shell's flows driven headless with fake job bodies: opening through the loader, its
// failures, appending, templates and the keep-or-trash question (also before Ctrl+Q quits), the
// question before leaving edits that could not be saved, the home's trash buttons, the spare
// decoders that live only while an editor does.
#include "app/base/path_names.h"
#include "app/base/update.h"
#include "app/editor/screen/editor_panels.h"
#include "support/app_frames.h"
#include "support/drawn_triangles.h"
#include "support/editor_fixture.h"
#include "support/own_disk.h"
#include "support/own_home.h"
#include "support/start_frames.h"
#include "support/text_boxes.h"
#include "vl_core/known_folders.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "lavfi_video.h"
#include "vl_capture/testing/loom_server.h"
#include "media_probe.h"
#include "vl_capture/append_video.h"
#include "vl_capture/testing/recording_fixture.h"
#include "vl_core/testing/folder_snapshot.h"
#include "vl_core/testing/proc_files.h"
#include "vl_import/package_append.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_session/create/new_project.h"
#include "vl_json/text_reader.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Env : vorelle::testing::OwnHome {
  Env() : OwnHome("flow", {"VL_NO_TRAY"}) {}
  fs::path package(const std::string& name) {
    // A package the editor opens: a project over a real recording.
    // Made in a scratch folder of the test's own: ctest runs the tests side by side.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    editor::testing::copy_fixture_package("flow-" + test + "-" + name, dir / "projects" / name);
    return dir / "projects" / name;
  }
};

// The top-left corner of the panel's first card, and a point inside a card.
ui::Vec2 first_card(const screens::Home& h) { return {h.panel_rect.min.x + 14, h.panel_rect.min.y + 14 + 19 + 6}; }
ui::Vec2 at(ui::Vec2 corner, float dx, float dy) { return {corner.x + dx, corner.y + dy}; }

struct Flow {
  // `tray`: the program has a tray the test pushes choices into.
  explicit Flow(projects::ProjectJobs jobs, std::optional<fs::path> open = std::nullopt, bool tray = false)
      : app(make(std::move(jobs), open, dialogs, tray)) {}
  static AppInit make(projects::ProjectJobs jobs, std::optional<fs::path> open, std::shared_ptr<ui::Dialogs> dialogs,
                      bool tray) {
    AppInit init;
    if (tray) init.tray = std::make_unique<Tray>();
    init.prefs = base::default_prefs();
    init.pending_open = std::move(open);
    init.discover_devices = support::frames::find_nothing;
    init.dialogs = std::move(dialogs);
    init.jobs = std::move(jobs);
    init.share_body = [](vl::Channel<jobs::share::ShareMsg>::Sender, fs::path, jobs::share::ShareDetails, jobs::share::ShareSource,
                         std::stop_token) {};
    init.notify = [](const std::string&, const std::string&) {};
    return init;
  }
  bool frame(std::vector<ui::InputEvent> events = {}) { return runner.frame(app, std::move(events)); }
  // Frames until `done` holds (the jobs run on their own threads), for as long as a loaded
  // machine may need.
  template <class P>
  bool frames_until(P done) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
      frame();
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  void click(ui::Vec2 at) { support::frames::click(*this, at); }
  // The start panel open on the recent projects, drawn.
  void open_recent_panel(std::vector<fs::path> recent) {
    app.prefs().recent = std::move(recent);
    frame();
    app.start_home()->panel_open = true;
    frame();
    frame();
  }
  ui::Context& ctx() { return runner.context(); }
  std::shared_ptr<ui::ScriptedDialogs> dialogs = std::make_shared<ui::ScriptedDialogs>();
  ui::HeadlessRunner runner;
  App app;
};

bool on_editor(App& a) { return a.open_editor() != nullptr; }
bool on_start(App& a) { return a.start_home() != nullptr; }

// Whether the last frame drew anything inside `r` in the palette's colour `role`: a button's
// face, border or label.
bool drawn_in(ui::Rect r, std::size_t role) {
  const ImU32 want = ImGui::ColorConvertFloat4ToU32(ui::style_color(widgets::palette().colors[role]));
  for (const auto& [x, y, u, v, color] : vorelle::testing::triangles())
    if (color == want && r.contains({x, y})) return true;
  return false;
}

// A question's buttons as they look: the one that keeps the work in the accent colour (the
// primary), the one that loses it in the danger colour and not the accent.
void expect_looks(const App& a, const char* keeps, const char* loses) {
  namespace role = widgets::theme::role;
  ASSERT_TRUE(a.dialog_buttons().count(keeps) && a.dialog_buttons().count(loses));
  EXPECT_TRUE(drawn_in(a.dialog_buttons().at(keeps), role::Accent)) << keeps << " is not the primary button";
  EXPECT_FALSE(drawn_in(a.dialog_buttons().at(loses), role::Accent)) << loses << " is drawn as the primary button";
  EXPECT_TRUE(drawn_in(a.dialog_buttons().at(loses), role::Danger)) << loses << " is not drawn as a danger";
}

void press(Flow& f, int code) {
  f.frame({ui::ev::Key{code, true}});
  f.frame({ui::ev::Key{code, false}});
}

projects::ProjectJobs failing_with(projects::JobError e) {
  projects::ProjectJobs j = projects::default_project_jobs();
  j.load = [e](vl::Channel<projects::LoaderMsg>::Sender tx, fs::path, std::shared_ptr<projects::OpenProgress>) { tx.send(projects::loader::Failed{e}); };
  return j;
}

TEST(Loader, OpensAPackageAndRemembersIt) {
  Env env;
  const fs::path p = env.package("Demo.vorelle");
  Flow f(projects::default_project_jobs(), p);
  f.frame();
  EXPECT_TRUE(std::holds_alternative<screens::screen::Opening>(f.app.screen()));
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  EXPECT_EQ(f.app.prefs().recent.front(), p);
  EXPECT_TRUE(f.app.editor_window());
  EXPECT_FALSE(f.app.open_editor()->fresh);  // opened, not made: leaving asks nothing
  f.ctx().request_close_from_system();
  f.frame();
  EXPECT_TRUE(on_start(f.app));
}

// The window gathers what is typed while a file dialog holds the frame (a path, meant for the
// dialog); none of it may act as the editor's shortcuts once the dialog closes.
TEST(FileDialog, KeysTypedWhileItIsOpenAreDropped) {
  Env env;
  Flow f(projects::default_project_jobs(), env.package("Demo.vorelle"));
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  const editor::Editor& e = *f.app.open_editor();
  const vl_project::Project before = e.project();
  constexpr int kI = 73, kM = 77, kR = 82, kS = 83, kT = 84;
  using ui::ev::Key;
  f.frame({Key{kI, true}});  // the image tool's chooser; the double cancels it
  ASSERT_EQ(f.dialogs->asked.size(), 1u);
  // Title, blur mask, voice-over and split keys, as typing "tmrs" into the chooser sends them.
  f.frame({Key{kI, false}, Key{kT, true}, ui::ev::Text{'t'}, Key{kT, false}, Key{kM, true}, ui::ev::Text{'m'},
           Key{kM, false}, Key{kR, true}, Key{kR, false}, Key{kS, true}, Key{kS, false}});
  for (int i = 0; i < 6; ++i) f.frame();
  EXPECT_EQ(e.project(), before);
  EXPECT_TRUE(e.document.history.undo_steps().empty());
  EXPECT_FALSE(f.app.editor_panels()->voice_over_take);
  EXPECT_EQ(f.dialogs->asked.size(), 1u);

  // Typed to the editor, the same key acts.
  f.frame({Key{kT, true}});
  f.frame({Key{kT, false}});
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
}

TEST(Loader, FailuresBecomeNoticesOrAnAlert) {
  Env env;
  {
    Flow f(failing_with(projects::JobError{{std::string("importing"), vl_project::Error{vl_project::Error::Cancelled{}}}}),
           fs::path("/v/clip.mp4"));
    ASSERT_TRUE(f.frames_until([&] { return on_start(f.app); }));
    EXPECT_EQ(f.app.start_home()->hint.value_or(""), "Import of \u201Cclip\u201D cancelled");
    EXPECT_FALSE(f.app.alert);
  }
  {
    fs::create_directories(env.dir / "Plain");
    Flow f(projects::default_project_jobs(), env.dir / "Plain");  // a folder without a package
    ASSERT_TRUE(f.frames_until([&] { return on_start(f.app); }));
    EXPECT_EQ(f.app.start_home()->hint.value_or(""), "\u201CPlain\u201D has no recording in it");
  }
  {
    projects::ProjectJobs silent = projects::default_project_jobs();
    silent.load = [](vl::Channel<projects::LoaderMsg>::Sender, fs::path, std::shared_ptr<projects::OpenProgress>) {};
    Flow f(silent, fs::path("/p/X.vorelle"));
    ASSERT_TRUE(f.frames_until([&] { return f.app.alert.has_value(); }));
    EXPECT_EQ(*f.app.alert, "Could not open /p/X.vorelle:\nthe project loader stopped unexpectedly");
    EXPECT_TRUE(on_start(f.app));
  }
}

TEST(OpeningScreen, EscapeCancelsOnlyTheDetailedView) {
  Env env;
  std::shared_ptr<projects::OpenProgress> seen;
  std::mutex m;
  projects::ProjectJobs jobs = projects::default_project_jobs();
  jobs.load = [&](vl::Channel<projects::LoaderMsg>::Sender tx, fs::path, std::shared_ptr<projects::OpenProgress> progress) {
    {
      std::lock_guard lock(m);
      seen = progress;
    }
    for (int i = 0; i < 1000 && !progress->cancel.stop_requested(); ++i) std::this_thread::sleep_for(2ms);
    tx.send(projects::loader::Failed{projects::JobError::of(vl_project::Error{vl_project::Error::Cancelled{}})});
  };
  Flow f(jobs, fs::path("/v/clip.mp4"));
  ASSERT_TRUE(f.frames_until([&] {
    std::lock_guard lock(m);
    return seen != nullptr;
  }));
  auto escape = [&] {
    f.frame({ui::ev::Key{ui::key::Escape, true}});
    f.frame({ui::ev::Key{ui::key::Escape, false}});
  };
  escape();  // 0 of 0: the waiting view
  EXPECT_FALSE(seen->cancel.stop_requested());
  seen->total = 200'000;
  seen->done = 30'000;
  f.frame();
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());
  escape();
  EXPECT_TRUE(seen->cancel.stop_requested());
  ASSERT_TRUE(f.frames_until([&] { return on_start(f.app); }));
  EXPECT_EQ(f.app.start_home()->hint.value_or(""), "Import of \u201Cclip\u201D cancelled");
}

TEST(Loader, ASecondOpenReplacesAndStopsTheFirst) {
  Env env;
  const fs::path second = env.package("Second.vorelle");
  std::shared_ptr<projects::OpenProgress> first_progress;
  std::mutex m;
  projects::ProjectJobs jobs = projects::default_project_jobs();
  auto base = jobs.load;
  jobs.load = [&, base](vl::Channel<projects::LoaderMsg>::Sender tx, fs::path p, std::shared_ptr<projects::OpenProgress> progress) {
    if (p.filename() == "First.vorelle") {
      std::lock_guard lock(m);
      first_progress = progress;
      for (int i = 0; i < 200 && !progress->cancel.stop_requested(); ++i) std::this_thread::sleep_for(5ms);
      tx.send(projects::loader::Loaded{p});  // too late: nobody listens any more
      return;
    }
    base(std::move(tx), p, progress);
  };
  Flow f(jobs, env.dir / "projects" / "First.vorelle");
  f.frame();
  // A drop on the opening screen opens the second.
  f.runner.frame(f.app, {}, {second.string()});
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  EXPECT_EQ(f.app.open_editor()->folder(), second);
  // The first load's thread may only start once the second is open: wait for it to check in.
  std::shared_ptr<projects::OpenProgress> seen;
  for (int i = 0; i < 1000 && !seen; ++i) {
    {
      std::lock_guard lock(m);
      seen = first_progress;
    }
    if (!seen) std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->cancel.stop_requested());
}

TEST(Appender, AFailedAppendShowsTheEditorAgainWithAnAlert) {
  Env env;
  const fs::path p = env.package("Target.vorelle");
  const fs::path video = env.dir / "broken.mp4";
  std::ofstream(video) << "x";
  projects::ProjectJobs jobs = projects::default_project_jobs();
  jobs.append = [](vl::Channel<projects::LoaderMsg>::Sender tx, fs::path folder, fs::path, std::shared_ptr<projects::OpenProgress>,
                   std::shared_ptr<projects::AppendErrorSlot> slot, double) {
    {
      std::lock_guard lock(slot->m);
      slot->text = "probe: no video stream";
    }
    tx.send(projects::loader::Loaded{folder});
  };
  Flow f(jobs, p);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  f.runner.frame(f.app, {}, {p.string() + "/"});  // its own folder: refused
  EXPECT_EQ(f.app.alert, "That is the project open here. Drop another project to add it to the end of this one.");
  f.app.alert.reset();
  f.runner.frame(f.app, {}, {video.string()});
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app) && f.app.alert; }));
  EXPECT_EQ(*f.app.alert, "Could not add " + video.string() + " to this project:\nprobe: no video stream");
}

TEST(KeepOrTrash, AStoryTemplateProjectAsksAndGoesToTheTrash) {
  Env env;
  setenv("VL_SHOW_TEMPLATES", "", 1);
  const fs::path made = env.package("Sale.vorelle");
  projects::ProjectJobs jobs = projects::default_project_jobs();
  std::vector<fs::path> asked;
  jobs.load = [&](vl::Channel<projects::LoaderMsg>::Sender tx, fs::path p, std::shared_ptr<projects::OpenProgress>) {
    asked.push_back(p);
    tx.send(projects::loader::Loaded{made});
  };
  Flow f(jobs);
  f.frame();
  f.frame();  // the window grew to hold the panel
  ASSERT_TRUE(f.app.start_home()->panel_open);
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());  // the home's story cards
  // No user templates: the first card is the first story ("Feature short").
  f.click(at(first_card(*f.app.start_home()), 88, 60));
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  ASSERT_EQ(asked, (std::vector<fs::path>{"template:feature-short"}));
  EXPECT_TRUE(f.app.open_editor()->fresh);
  EXPECT_TRUE(f.app.open_editor()->made_from_template);

  // Leaving asks; Escape keeps the editor; leaving again asks again.
  f.ctx().request_close_from_system();
  f.frame();
  EXPECT_TRUE(f.app.keep_dialog_asking());
  EXPECT_TRUE(f.app.dialog_buttons().count("Keep"));
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());
  f.frame({ui::ev::Key{ui::key::Escape, true}});
  f.frame({ui::ev::Key{ui::key::Escape, false}});
  EXPECT_FALSE(f.app.keep_dialog_asking());
  EXPECT_TRUE(on_editor(f.app));
  f.ctx().request_close_from_system();
  f.frame();
  f.frame();
  ASSERT_TRUE(f.app.keep_dialog_asking());
  const ui::Rect trash = f.app.dialog_buttons().at("Move to Trash");
  f.click(trash.center());
  EXPECT_TRUE(on_start(f.app));
  // The move is the disk writer's: a later frame sees its end.
  EXPECT_TRUE(f.frames_until([&] { return f.app.prefs().recent.empty(); }));
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::exists(env.dir / "data" / "Trash" / "files" / "Sale.vorelle" / "project.json"));
  EXPECT_TRUE(fs::exists(env.dir / "data" / "Trash" / "info" / "Sale.vorelle.trashinfo"));
  EXPECT_TRUE(f.app.prefs().recent.empty());
}

TEST(KeepOrTrash, AUserTemplateCardMakesAProjectAndAsksWithTheTemplatePhrase) {
  Env env;
  setenv("VL_SHOW_TEMPLATES", "", 1);
  const fs::path tpl = env.dir / "home/Documents/Vorelle Templates/Pitch.vorelletemplate";
  fs::create_directories(tpl.parent_path());
  // A template over a real recording, so the editor opens what is made from it.
  editor::testing::copy_fixture_package("flow-template", tpl);
  Flow f(projects::default_project_jobs());  // the real loader: the template becomes a project
  f.frame();
  f.frame();
  ASSERT_TRUE(f.app.start_home()->panel_open);
  f.click(at(first_card(*f.app.start_home()), 88, 60));  // the user's templates come first
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); })) << f.app.alert.value_or("");
  const fs::path made = vl::projects_dir() / "Pitch.vorelle";
  EXPECT_TRUE(base::same_path(f.app.open_editor()->folder(), made));
  EXPECT_TRUE(fs::is_regular_file(made / "project.json"));
  EXPECT_TRUE(fs::is_regular_file(tpl / "project.json"));  // the template stays
  f.ctx().request_close_from_system();
  f.frame();
  f.frame();
  ASSERT_TRUE(f.app.keep_dialog_asking());
  EXPECT_EQ(f.app.dialog_text(),
            "\u201CPitch\u201D was just made from a template. Keep it in your projects, or move it to the Trash?");
}

// A finished recording's project shown in the editor, fresh as a finished recording opens.
fs::path show_fresh_recording(Env& env, Flow& f, const std::string& fixture) {
  const fs::path rec = env.package("Recording 1.vorelle");
  f.frame();
  auto opened = editor::testing::open_fixture(fixture, {}, nullptr, "Recording 1.vorelle");
  if (!opened.editor) {
    ADD_FAILURE() << "the fixture did not open";
    return rec;
  }
  fs::remove_all(rec);
  fs::rename(opened.dir, rec);
  opened->project_dir = rec;
  opened->session.package.folder = rec;
  f.app.show_editor(f.ctx(), std::move(opened.editor));
  f.app.open_editor()->fresh = true;
  return rec;
}

TEST(KeepOrTrash, KeepSavesAndReturnsToTheHome) {
  Env env;
  Flow f(projects::default_project_jobs());
  const fs::path rec = show_fresh_recording(env, f, "flow-keep");
  ASSERT_TRUE(on_editor(f.app));
  f.app.open_editor()->dirty = true;
  f.ctx().request_close_from_system();
  f.frame();
  f.frame();
  ASSERT_TRUE(f.app.keep_dialog_asking());
  f.click(f.app.dialog_buttons().at("Keep").center());
  EXPECT_FALSE(f.app.keep_dialog_asking());
  // The way to the start waits for the save's write.
  EXPECT_TRUE(f.frames_until([&] { return on_start(f.app); }));
  EXPECT_TRUE(fs::exists(rec));
}

// Ctrl+Q leaves the project as closing the window does: a fresh one asks first, Cancel stays in
// the editor, and once Keep or Move to Trash has done its part the program quits.
TEST(KeepOrTrash, CtrlQOnAFreshProjectAsksBeforeItQuits) {
  struct Answer {
    const char* button;
    bool kept;
  };
  for (const Answer answer : {Answer{"Keep", true}, Answer{"Move to Trash", false}}) {
    SCOPED_TRACE(answer.button);
    Env env;
    Flow f(projects::default_project_jobs());
    const fs::path rec = show_fresh_recording(env, f, std::string("flow-quit-") + (answer.kept ? "keep" : "trash"));
    ASSERT_TRUE(on_editor(f.app));
    f.frame();
    auto ctrl_q = [&] {
      EXPECT_FALSE(f.frame({ui::ev::Modifiers{true, false, false, false}, ui::ev::Key{81, true}}));
      EXPECT_FALSE(f.frame({ui::ev::Key{81, false}, ui::ev::Modifiers{}}));
    };
    ctrl_q();
    ASSERT_TRUE(f.app.keep_dialog_asking());
    EXPECT_EQ(f.app.dialog_text(),
              "\u201CRecording 1\u201D was just recorded. Keep it in your projects, or move it to the Trash?");
    EXPECT_FALSE(f.app.quitting());
    f.click(f.app.dialog_buttons().at("Cancel").center());
    EXPECT_FALSE(f.app.keep_dialog_asking());
    EXPECT_FALSE(f.app.quitting());
    EXPECT_FALSE(f.frame());
    ASSERT_TRUE(on_editor(f.app));
    EXPECT_TRUE(f.app.open_editor()->fresh);

    ctrl_q();
    ASSERT_TRUE(f.app.keep_dialog_asking());
    f.click(f.app.dialog_buttons().at(answer.button).center());
    EXPECT_FALSE(f.app.keep_dialog_asking());
    // Kept, the quit waits for the save's write (from the editor); trashed, for the move's (from
    // the start bar).
    if (!answer.kept) {
      EXPECT_TRUE(on_start(f.app));
    }
    EXPECT_TRUE(f.frames_until([&] { return f.app.quitting(); }));
    EXPECT_TRUE(f.app.quitting());
    EXPECT_TRUE(f.frame());  // the window closes
    EXPECT_EQ(fs::exists(rec / "project.json"), answer.kept);
    EXPECT_EQ(fs::exists(env.dir / "data" / "Trash" / "files" / "Recording 1.vorelle" / "project.json"), !answer.kept);
    EXPECT_FALSE(f.app.alert);
  }
}
// Ctrl+Q from the empty Agent field of a project just made from a template asks first; Escape,
// or a click on Cancel, answers Cancel and gives the field its keyboard back: "cut" typed next is
// the field's, whole, and its "t" adds no title.
TEST(KeepOrTrash, CancelOnTheCtrlQQuestionGivesTheAgentFieldItsKeyboardBack) {
  for (const bool by_escape : {true, false}) {
    SCOPED_TRACE(by_escape ? "Escape" : "Cancel clicked");
    Env env;
    Flow f(projects::default_project_jobs());
    show_fresh_recording(env, f, by_escape ? "flow-quit-escape" : "flow-quit-cancel");
    ASSERT_TRUE(on_editor(f.app));
    f.app.open_editor()->made_from_template = true;
    f.frame();
    auto chord = [&](int code, bool ctrl) {
      f.frame({ui::ev::Modifiers{ctrl, false, false, false}, ui::ev::Key{code, true}});
      f.frame({ui::ev::Key{code, false}, ui::ev::Modifiers{}});
    };
    chord(76, true);  // Ctrl+L: the Agent tab, its field focused
    f.frame();
    f.frame();
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    const vl_project::Project before = f.app.open_editor()->project().clone();
    chord(81, true);
    ASSERT_TRUE(f.app.keep_dialog_asking());
    EXPECT_TRUE(f.app.dialog_text().find("template") != std::string::npos) << f.app.dialog_text();
    if (by_escape) chord(ui::key::Escape, false);
    else f.click(f.app.dialog_buttons().at("Cancel").center());
    EXPECT_FALSE(f.app.keep_dialog_asking());
    EXPECT_FALSE(f.app.quitting());
    f.frame();
    for (const char c : std::string_view("cut")) {
      f.frame({ui::ev::Key{c - 'a' + 'A', true}, ui::ev::Text{char32_t(c)}});
      f.frame({ui::ev::Key{c - 'a' + 'A', false}});
    }
    f.frame();
    ASSERT_TRUE(on_editor(f.app));
    EXPECT_EQ(f.app.editor_panels()->agent.message, "cut");
    EXPECT_TRUE(f.app.open_editor()->project() == before) << "a letter ran a shortcut";
  }
}

// An edit: S splits the clip under the playhead, put halfway; `slices` is how many there are then.
void split_in_the_middle(Flow& f, editor::Editor& ed, std::size_t& slices) {
  ed.seek(ed.timeline_end() / 2);
  const std::size_t before = ed.project().scenes.front().slices.size();
  f.frame({ui::ev::Key{83, true}});
  f.frame({ui::ev::Key{83, false}});
  slices = ed.project().scenes.front().slices.size();
  ASSERT_EQ(slices, before + 1);
}

// The ways out of the editor a user takes: Ctrl+Q, pressed and let go, and the window's close.
void press_ctrl_q(Flow& f) {
  f.frame({ui::ev::Modifiers{true, false, false, false}, ui::ev::Key{81, true}});
  f.frame({ui::ev::Key{81, false}, ui::ev::Modifiers{}});
}
void close_the_window(Flow& f) {
  f.ctx().request_close_from_system();
  f.frame();
}

// An edit the save on the way out cannot keep is not lost without asking: the program shows why
// and asks; Cancel stays in the editor with the edit, the other button goes (Ctrl+Q quits, the
// window's close and the Projects button go back to the start screen). The package's folder was
// moved away as a file manager would, or the writer fails in a folder still there.
TEST(LeaveQuestion, AnEditTheSaveCannotKeepIsNotLostWithoutAsking) {
  enum class Break { MovedAway, Unwritable };
  struct Road {
    const char* name;
    Break broken;
    void (*take)(Flow&);
    const char* button;
  };
  const Road roads[] = {
      {"Ctrl+Q", Break::MovedAway,
       press_ctrl_q,
       "Quit anyway"},
      {"Ctrl+Q, writing refused", Break::Unwritable,
       press_ctrl_q,
       "Quit anyway"},
      {"closing the window", Break::MovedAway,
       [](Flow& f) {
         f.ctx().request_close_from_system();
         f.frame();
         f.frame();
       },
       "Leave anyway"},
      {"Projects", Break::MovedAway, [](Flow& f) { f.click(f.app.open_editor()->controls.at("Projects").center()); },
       "Leave anyway"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Env env;
    const fs::path p = env.package("Demo.vorelle");
    Flow f(projects::default_project_jobs(), p);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    f.frame();
    editor::Editor& ed = *f.app.open_editor();
    // The question's sentence: how it starts and ends.
    std::string starts = "Your last changes could not be saved: ", ends;
    if (road.broken == Break::MovedAway) {
      fs::rename(p, env.dir / "projects" / "Moved away.vorelle");
      starts += "the project folder " + ed.folder().string() + " no longer exists";
    } else {
      // Where the writer puts the files it replaces: the file is named, then the system's error.
      fs::create_directory(p / "project.json.tmp");
      starts += "I/O error at " + p.string() + "/";
      ends = ": Is a directory";
    }
    std::size_t split = 0;
    ASSERT_NO_FATAL_FAILURE(split_in_the_middle(f, ed, split));

    // The question is drawn in the frame that sees the write's end (at once when the folder is
    // gone), and has its size in the one after.
    auto take_road = [&] {
      road.take(f);
      f.frame();
      ASSERT_TRUE(f.frames_until([&] { return f.app.dialog_text().starts_with("Your last changes could not"); }));
      f.frame();
    };
    take_road();
    ASSERT_TRUE(f.app.dialog_buttons().count(road.button))
        << "quitting: " << f.app.quitting() << ", on the editor: " << on_editor(f.app);
    const std::string& text = f.app.dialog_text();
    EXPECT_TRUE(text.starts_with(starts) && text.ends_with(ends)) << text;
    f.click(f.app.dialog_buttons().at("Cancel").center());
    EXPECT_FALSE(f.app.quitting());
    EXPECT_FALSE(f.frame());
    EXPECT_TRUE(f.app.dialog_buttons().empty());
    ASSERT_EQ(f.app.open_editor(), &ed);
    EXPECT_EQ(ed.project().scenes.front().slices.size(), split);
    EXPECT_TRUE(ed.dirty);

    take_road();
    ASSERT_TRUE(f.app.dialog_buttons().count(road.button));
    f.click(f.app.dialog_buttons().at(road.button).center());
    const bool quits = std::string_view(road.button) == "Quit anyway";
    EXPECT_EQ(f.app.quitting(), quits);
    EXPECT_EQ(on_start(f.app), !quits);
    EXPECT_EQ(f.frame(), quits);  // the window closes
  }
}

// After a save that failed, the question before leaving draws Cancel, which keeps the edit, as
// its primary button and the way on without it as a danger; Enter takes Cancel, as Escape does:
// the program runs on in the editor with the edit, the question gone.
TEST(LeaveQuestion, EnterStaysWithTheEditTheSaveCouldNotKeep) {
  struct Road {
    const char* name;
    void (*take)(Flow&);
    const char* button;
  };
  const Road roads[] = {
      {"Ctrl+Q",
       press_ctrl_q,
       "Quit anyway"},
      {"closing the window",
       close_the_window,
       "Leave anyway"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Env env;
    const fs::path p = env.package("Demo.vorelle");
    Flow f(projects::default_project_jobs(), p);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    f.frame();
    editor::Editor& ed = *f.app.open_editor();
    fs::rename(p, env.dir / "projects" / "Moved away.vorelle");
    std::size_t split = 0;
    ASSERT_NO_FATAL_FAILURE(split_in_the_middle(f, ed, split));
    for (const int key : {ui::key::Enter, ui::key::KeypadEnter, ui::key::Escape}) {
      SCOPED_TRACE(key);
      road.take(f);
      f.frame();
      f.frame();
      ASSERT_TRUE(f.app.dialog_buttons().count(road.button)) << "quitting: " << f.app.quitting();
      expect_looks(f.app, "Cancel", road.button);
      press(f, key);
      EXPECT_FALSE(f.app.quitting());
      EXPECT_FALSE(f.frame());
      EXPECT_TRUE(f.app.dialog_buttons().empty()) << "the question is still there";
      ASSERT_EQ(f.app.open_editor(), &ed);
      EXPECT_EQ(ed.project().scenes.front().slices.size(), split);
      EXPECT_TRUE(ed.dirty);
    }
  }
}

// Opening another project replaces the open editor: with an edit its save cannot keep, each road
// that does so asks first (a project dropped on the window, the tray's Open Project… and New
// Recording…); Cancel keeps the editor and its edit, Leave anyway goes on. A dropped video is
// added to the open project instead, which waits for a save that worked: the edit stays and the
// alert says why.
TEST(LeaveQuestion, OpeningAnotherProjectAsksBeforeAnEditIsLost) {
  enum class Then { Opens, Starts, Refused };
  struct Road {
    const char* name;
    void (*take)(Flow&, const fs::path& other, const fs::path& video);
    Then then;
  };
  const Road roads[] = {
      {"a project dropped on the window",
       [](Flow& f, const fs::path& other, const fs::path&) { f.runner.frame(f.app, {}, {other.string()}); }, Then::Opens},
      {"the tray's Open Project\u2026",
       [](Flow& f, const fs::path& other, const fs::path&) {
         f.dialogs->answers.push_back(other);
         f.app.tray()->push(TrayCommand::OpenProject);
         f.frame();
       },
       Then::Opens},
      {"the tray's New Recording\u2026",
       [](Flow& f, const fs::path&, const fs::path&) {
         f.app.tray()->push(TrayCommand::NewRecording);
         f.frame();
       },
       Then::Starts},
      {"a video dropped on the window",
       [](Flow& f, const fs::path&, const fs::path& video) { f.runner.frame(f.app, {}, {video.string()}); }, Then::Refused},
  };
  const fs::path video = vl_capture::testing::clip_video({240, 180, 25, 2}, false);
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Env env;
    const fs::path p = env.package("Demo.vorelle");
    // Not named .vorelle: dropped on the editor, it opens in its place rather than being added.
    const fs::path other = env.package("Other.VORELLE");
    Flow f(projects::default_project_jobs(), p, true);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    f.frame();
    editor::Editor& ed = *f.app.open_editor();
    fs::rename(p, env.dir / "projects" / "Moved away.vorelle");
    std::size_t split = 0;
    ASSERT_NO_FATAL_FAILURE(split_in_the_middle(f, ed, split));
    auto take_road = [&] {
      road.take(f, other, video);
      f.frame();
      f.frame();
    };
    auto edit_kept = [&] {
      ASSERT_EQ(f.app.open_editor(), &ed);
      EXPECT_EQ(ed.project().scenes.front().slices.size(), split);
      EXPECT_TRUE(ed.dirty);
    };

    take_road();
    if (road.then == Then::Refused) {
      EXPECT_FALSE(f.app.dialog_buttons().count("Leave anyway"));
      ASSERT_TRUE(f.app.alert);
      EXPECT_TRUE(f.app.alert->starts_with("Could not add " + video.string() + " to this project:\n")) << *f.app.alert;
      EXPECT_FALSE(std::holds_alternative<screens::screen::Opening>(f.app.screen()));
      edit_kept();
      continue;
    }
    ASSERT_TRUE(f.app.dialog_buttons().count("Leave anyway")) << "on the editor: " << on_editor(f.app);
    EXPECT_TRUE(f.app.dialog_text().starts_with("Your last changes could not be saved: the project folder " +
                                                p.string() + " no longer exists"))
        << f.app.dialog_text();
    f.click(f.app.dialog_buttons().at("Cancel").center());
    EXPECT_FALSE(f.frame());
    EXPECT_TRUE(f.app.dialog_buttons().empty());
    edit_kept();
    for (int i = 0; i < 5; ++i) f.frame();  // nothing is opened meanwhile
    edit_kept();

    take_road();
    ASSERT_TRUE(f.app.dialog_buttons().count("Leave anyway"));
    f.click(f.app.dialog_buttons().at("Leave anyway").center());
    EXPECT_FALSE(f.app.quitting());
    if (road.then == Then::Starts) {
      EXPECT_TRUE(on_start(f.app));
    } else {
      ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app) && f.app.open_editor()->folder() == other; }));
      EXPECT_FALSE(f.app.alert) << *f.app.alert;
    }
  }
}

// The main area's inner rectangle below its transport row: what the timeline shows.
ui::Rect timeline_area(ui::Rect panel) { return {{panel.min.x + 12, panel.min.y + 48}, {panel.max.x - 12, panel.max.y - 10}}; }

// While the keep question is asked, the editor behind it takes no wheel, click or key.
TEST(KeepOrTrash, TheQuestionHoldsTheEditorBehindIt) {
  Env env;
  Flow f(projects::default_project_jobs());
  show_fresh_recording(env, f, "flow-question-holds");
  ASSERT_TRUE(on_editor(f.app));
  editor::Editor& ed = *f.app.open_editor();
  ed.sidebar_section = editor::SidebarSection::CameraStyle;
  f.frame();
  f.frame();
  f.ctx().request_close_from_system();
  f.frame();
  f.frame();
  ASSERT_TRUE(f.app.keep_dialog_asking());
  const ui::Rect lanes = timeline_area(ed.controls.at("panel main"));
  const ui::Vec2 on_lanes{lanes.min.x + 60, lanes.center().y};
  const ui::Rect sidebar = ed.controls.at("sidebar content");
  for (const auto& [name, rect] : f.app.dialog_buttons()) {
    ASSERT_FALSE(rect.contains(on_lanes)) << name;
    ASSERT_FALSE(rect.contains(sidebar.center())) << name;
  }
  // The sidebar's view, long enough to scroll.
  const ImGuiWindow* view = nullptr;
  for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find("##sidebar-view-") != std::string_view::npos && w->Active) view = w;
  ASSERT_TRUE(view);
  ASSERT_GT(view->ScrollMax.y, 0);

  const screen::EditorPanels& panels = *f.app.editor_panels();
  const float zoom = panels.main_area.px_per_s;
  const double playhead = ed.playhead;
  for (const ui::Vec2 at : {on_lanes, sidebar.center()}) {
    f.frame({ui::ev::PointerMoved{at}});
    f.frame({ui::ev::PointerMoved{at}});
    f.frame({ui::ev::Scroll{{0, -120}}});
    f.frame();
  }
  EXPECT_EQ(panels.main_area.px_per_s, zoom);
  EXPECT_EQ(view->Scroll.y, 0);
  f.click(on_lanes);
  f.frame({ui::ev::Key{ui::key::Right, true}});
  f.frame({ui::ev::Key{ui::key::Right, false}});
  EXPECT_EQ(ed.playhead, playhead);
  EXPECT_TRUE(f.app.keep_dialog_asking());
  EXPECT_TRUE(on_editor(f.app));
}

TEST(KeepOrTrash, TheEditorsMoveToTrashAsksFirst) {
  Env env;
  const fs::path p = env.package("Demo.vorelle");
  Flow f(projects::default_project_jobs(), p);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  f.app.open_editor()->trash_requested = true;
  f.frame();
  f.frame();
  ASSERT_TRUE(f.app.dialog_buttons().count("Move to Trash"));
  EXPECT_FALSE(f.app.dialog_buttons().count("Keep"));
  f.click(f.app.dialog_buttons().at("Move to Trash").center());
  ASSERT_TRUE(on_start(f.app));
  EXPECT_TRUE(f.frames_until([&] { return f.app.start_home()->hint.has_value(); }));
  EXPECT_EQ(f.app.start_home()->hint.value_or(""), "Moved \u201CDemo\u201D to the Trash");
  EXPECT_FALSE(fs::exists(p));
  EXPECT_TRUE(f.app.prefs().recent.empty());
}

// The keep question draws Keep as its primary button and Move to Trash as a danger, and Enter
// keeps the project (here, asked by Ctrl+Q, then quits); the confirmation of the editor's Move
// to Trash keeps the move the user asked for as its primary button, which Enter does not take:
// the project stays where it is until the button is clicked, and Escape cancels.
TEST(KeepOrTrash, EnterTakesTheChoiceThatKeepsTheProject) {
  {
    SCOPED_TRACE("keep question");
    Env env;
    Flow f(projects::default_project_jobs());
    const fs::path rec = show_fresh_recording(env, f, "flow-enter-keeps");
    ASSERT_TRUE(on_editor(f.app));
    f.frame();
    f.frame({ui::ev::Modifiers{true, false, false, false}, ui::ev::Key{81, true}});
    f.frame({ui::ev::Key{81, false}, ui::ev::Modifiers{}});
    f.frame();
    ASSERT_TRUE(f.app.keep_dialog_asking());
    expect_looks(f.app, "Keep", "Move to Trash");
    EXPECT_FALSE(drawn_in(f.app.dialog_buttons().at("Cancel"), widgets::theme::role::Accent));
    f.frame({ui::ev::Key{ui::key::Enter, true}});
    EXPECT_FALSE(f.app.keep_dialog_asking());
    // The quit waits for the save's write.
    EXPECT_TRUE(f.frames_until([&] { return f.app.quitting(); }));
    EXPECT_TRUE(fs::exists(rec / "project.json"));
  }
  {
    SCOPED_TRACE("Move to Trash");
    Env env;
    const fs::path p = env.package("Demo.vorelle");
    Flow f(projects::default_project_jobs(), p);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    f.app.open_editor()->trash_requested = true;
    f.frame();
    f.frame();
    EXPECT_TRUE(drawn_in(f.app.dialog_buttons().at("Move to Trash"), widgets::theme::role::Accent));
    EXPECT_FALSE(drawn_in(f.app.dialog_buttons().at("Cancel"), widgets::theme::role::Accent));
    press(f, ui::key::Enter);
    f.frame();
    EXPECT_TRUE(fs::exists(p / "project.json"));
    press(f, ui::key::Escape);
    f.frame();
    EXPECT_TRUE(f.app.dialog_buttons().empty()) << "the question is still there";
    ASSERT_TRUE(on_editor(f.app));
    EXPECT_FALSE(f.app.open_editor()->trash_requested);
    EXPECT_TRUE(fs::exists(p / "project.json"));
  }
}

// An export job that runs until it is cancelled, then ends as a cancelled one does.
struct EndlessExport {
  explicit EndlessExport(jobs::Export& ex) {
    auto [tx, rx] = vl::Channel<jobs::ExportMsg>::make();
    ex.receiver.emplace(std::move(rx));
    ex.cancel.emplace(cancel);
    job = std::jthread([tx = std::move(tx), st = cancel.get_token()]() mutable {
      while (!st.stop_requested()) std::this_thread::sleep_for(5ms);
      tx.send(jobs::ExportDone{std::string("the export was cancelled")});
    });
  }
  ~EndlessExport() { cancel.request_stop(); }
  std::stop_source cancel;
  std::jthread job;
};

// Ctrl+Q or a close of the window over a running export asks first: keeping it is the primary
// button and takes Enter, either Enter and Escape, the export going on; cancelling it is a danger
// whose click ends the export, then the way out goes on (the program quits, the window goes back
// to the start).
TEST(LeaveQuestion, AWayOutOverARunningExportAsksWhetherToCancelIt) {
  namespace role = widgets::theme::role;
  struct Road {
    const char* name;
    void (*take)(Flow&);
    const char* go;
  };
  const Road roads[] = {
      {"Ctrl+Q",
       press_ctrl_q,
       "export Cancel export and quit"},
      {"closing the window",
       close_the_window,
       "export Cancel export and leave"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Env env;
    const fs::path p = env.package("Demo.vorelle");
    Flow f(projects::default_project_jobs(), p);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    f.frame();
    editor::Editor& ed = *f.app.open_editor();
    jobs::Export& ex = f.app.editor_panels()->export_state;
    EndlessExport job(ex);
    f.frame();  // the export window is on screen before the way out is taken
    f.frame();
    for (const int key : {ui::key::Enter, ui::key::KeypadEnter, ui::key::Escape}) {
      SCOPED_TRACE(key);
      road.take(f);
      f.frame();
      f.frame();
      ASSERT_TRUE(ed.controls.count(road.go)) << "no question";
      const ui::Rect go = ed.controls.at(road.go), keep = ed.controls.at("export Keep exporting");
      EXPECT_TRUE(drawn_in(keep, role::Accent)) << "Keep exporting is not the primary button";
      EXPECT_FALSE(drawn_in(go, role::Accent)) << road.go << " is drawn as the primary button";
      EXPECT_TRUE(drawn_in(go, role::Danger)) << road.go << " is not drawn as a danger";
      press(f, key);
      f.frame();
      EXPECT_FALSE(ed.controls.count(road.go)) << "the question is still there";
      EXPECT_TRUE(ex.running()) << "the export was cancelled";
      EXPECT_FALSE(f.app.quitting());
      ASSERT_EQ(f.app.open_editor(), &ed);
    }
    road.take(f);
    f.frame();
    f.frame();
    ASSERT_TRUE(ed.controls.count(road.go));
    f.click(ed.controls.at(road.go).center());
    // The way out goes on once the cancelled job has ended, which its thread takes a moment to.
    EXPECT_TRUE(f.frames_until([&] { return !ex.running(); }));
    f.frame();
    if (std::string_view(road.name) == "Ctrl+Q") EXPECT_TRUE(f.app.quitting());
    else EXPECT_TRUE(on_start(f.app));
  }
}

// A turn the test runs: its worker is the sender kept in `starts`, so the turn goes on until
// the test lets `starts` go.
void start_a_turn_kept_in(Flow& f, agent::AgentPanel& panel, std::vector<agent::TurnStart>& starts) {
  panel.launch = [&starts](agent::TurnStart s) {
    starts.push_back(std::move(s));
    return true;
  };
  panel.endpoint = [] { return vl_agent::AgentEndpoint{"http://127.0.0.1:9/agent", "key", "device"}; };
  panel.queue.push_back("cut the first second");
  f.frame();
}

// Ctrl+Q or a close of the window while an agent turn runs asks first, as over an export:
// keeping it working is the primary button and takes Enter and Escape, the turn going on;
// stopping it is a danger whose click stops the turn, then the way out goes on.
TEST(LeaveQuestion, AWayOutDuringAnAgentTurnAsksWhetherToStopIt) {
  namespace role = widgets::theme::role;
  struct Road {
    const char* name;
    void (*take)(Flow&);
    const char* go;
  };
  const Road roads[] = {
      {"Ctrl+Q", press_ctrl_q, "Stop the agent and quit"},
      {"closing the window", close_the_window, "Stop the agent and leave"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Env env;
    const fs::path p = env.package("Demo.vorelle");
    Flow f(projects::default_project_jobs(), p);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    agent::AgentPanel& panel = f.app.editor_panels()->agent;
    std::vector<agent::TurnStart> starts;
    start_a_turn_kept_in(f, panel, starts);
    ASSERT_TRUE(panel.running());
    for (const int key : {ui::key::Enter, ui::key::KeypadEnter, ui::key::Escape}) {
      SCOPED_TRACE(key);
      road.take(f);
      f.frame();
      ASSERT_TRUE(f.app.dialog_buttons().count(road.go)) << "no question";
      const ui::Rect go = f.app.dialog_buttons().at(road.go), keep = f.app.dialog_buttons().at("Keep working");
      EXPECT_TRUE(drawn_in(keep, role::Accent)) << "Keep working is not the primary button";
      EXPECT_TRUE(drawn_in(go, role::Danger)) << road.go << " is not drawn as a danger";
      press(f, key);
      f.frame();
      EXPECT_FALSE(f.app.dialog_buttons().count(road.go)) << "the question is still there";
      ASSERT_TRUE(panel.running());
      EXPECT_FALSE(panel.turn->stop_requested()) << "the turn was stopped";
      EXPECT_FALSE(f.app.quitting());
      ASSERT_TRUE(on_editor(f.app));
    }
    road.take(f);
    f.frame();
    ASSERT_TRUE(f.app.dialog_buttons().count(road.go));
    const agent::StopFlag stop = panel.turn->stop;
    f.click(f.app.dialog_buttons().at(road.go).center());
    f.frame();
    EXPECT_TRUE(stop->load()) << "the turn was not told to stop";
    if (std::string_view(road.name) == "Ctrl+Q") EXPECT_TRUE(f.app.quitting());
    else EXPECT_TRUE(on_start(f.app));
  }
}

// The question over an agent turn goes when the turn ends before it is answered: nothing is left
// to stop, and the way out goes on as a plain one.
TEST(LeaveQuestion, AnAgentTurnThatEndsUnderTheQuestionTakesItAway) {
  const struct {
    const char* name;
    void (*take)(Flow&);
    const char* go;
  } roads[] = {
      {"Ctrl+Q", press_ctrl_q, "Stop the agent and quit"},
      {"closing the window", close_the_window, "Stop the agent and leave"},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    Env env;
    Flow f(projects::default_project_jobs(), env.package("Demo.vorelle"));
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    agent::AgentPanel& panel = f.app.editor_panels()->agent;
    std::vector<agent::TurnStart> starts;
    start_a_turn_kept_in(f, panel, starts);
    ASSERT_TRUE(panel.running());
    road.take(f);
    f.frame();
    ASSERT_TRUE(f.app.dialog_buttons().count(road.go)) << "no question";
    starts.clear();  // the turn's worker goes, and the turn ends with it
    ASSERT_TRUE(f.frames_until([&] { return !panel.running(); }));
    f.frame();
    f.frame();
    EXPECT_FALSE(f.app.dialog_buttons().count(road.go)) << "the question stayed after the turn ended";
    if (std::string_view(road.name) == "Ctrl+Q") EXPECT_TRUE(f.app.quitting());
    else EXPECT_TRUE(on_start(f.app));
  }
}

// Ctrl+Q quits wherever the program shows: from the New project page, and over the editor's
// export settings and presets dialog, which keep every key from the editor behind them.
TEST(QuitKeys, CtrlQQuitsFromTheNewProjectPageAndOverTheEditorsDialogs) {
  struct Road {
    const char* name;
    void (*show)(Flow&);
  };
  const Road roads[] = {
      {"the New project page", [](Flow& f) {
         setenv("VL_START_NEW", "", 1);
         f.frame();
         unsetenv("VL_START_NEW");
         ASSERT_TRUE(std::holds_alternative<screens::screen::NewProject>(f.app.screen()));
       }},
      {"the export settings", [](Flow& f) {
         ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
         f.frame({ui::ev::Modifiers{true, false, false, false}, ui::ev::Key{69, true}});
         f.frame({ui::ev::Key{69, false}, ui::ev::Modifiers{}});
         f.frame();
         ASSERT_TRUE(f.app.editor_panels()->export_state.open);
       }},
      {"the presets dialog", [](Flow& f) {
         ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
         f.app.editor_panels()->preset_dialog.emplace();
         f.app.editor_panels()->preset_dialog->name = "Mine";
         f.frame();
         f.frame();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Env env;
    const bool editor = std::string_view(road.name) != "the New project page";
    Flow f(projects::default_project_jobs(), editor ? std::optional(env.package("Demo.vorelle")) : std::nullopt);
    road.show(f);
    f.frame();
    ASSERT_FALSE(f.app.quitting());
    press_ctrl_q(f);
    f.frame();
    EXPECT_TRUE(f.app.quitting()) << "Ctrl+Q did nothing";
  }
}

// The failure alert takes Enter as its OK, and over the editor Ctrl+Q closes it and quits as the
// editor's Ctrl+Q does.
TEST(Alert, EnterIsItsOkAndCtrlQQuitsOverTheEditor) {
  Env env;
  const fs::path p = env.package("Demo.vorelle");
  Flow f(projects::default_project_jobs(), p);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  for (const int key : {ui::key::Enter, ui::key::KeypadEnter}) {
    SCOPED_TRACE(key);
    f.app.alert = "The disk went away";
    f.frame();
    f.frame();
    ASSERT_TRUE(f.app.dialog_buttons().count("OK"));
    press(f, key);
    EXPECT_FALSE(f.app.alert) << "the alert is still there";
    EXPECT_FALSE(f.app.quitting());
  }
  f.app.alert = "The disk went away";
  f.frame();
  f.frame();
  f.frame({ui::ev::Modifiers{true, false, false, false}, ui::ev::Key{81, true}});
  f.frame({ui::ev::Key{81, false}, ui::ev::Modifiers{}});
  f.frame();
  EXPECT_FALSE(f.app.alert);
  EXPECT_TRUE(f.app.quitting());
}

// A click on Display when the recordings' disk has not the room a recording needs: the start bar
// stays, with no countdown, and the alert says in words how much room there is and how much is
// needed; no recording folder is made.
TEST(StartRecording, ADiskWithoutTheRoomIsToldBeforeTheCountdown) {
  Env env;
  const fs::path recordings = vl::recordings_dir();
  const vorelle::testing::OwnDisk disk(recordings, "60m");
  if (!disk.mounted) GTEST_SKIP() << "no disk of the test's own: mount says " << disk.why;
  const fs::path taken = recordings / "another program's file";
  const vorelle::testing::DiskFiller filler(taken, 4 << 20, 0);
  Flow f(projects::default_project_jobs());
  f.frame();
  f.app.start_home()->sources.displays = {{"Display 1", {}, 1, true}};
  f.frame();
  f.frame();
  f.click(vorelle::testing::start_tile(*f.app.start_home(), 0));
  f.frame();
  EXPECT_TRUE(on_start(f.app)) << "the countdown started";
  ASSERT_TRUE(f.app.alert);
  EXPECT_TRUE(f.app.alert->starts_with("There is not enough free space to record: the disk of the recordings has 4."))
      << *f.app.alert;
  EXPECT_NE(f.app.alert->find("a recording needs at least 16.8 MB to start"), std::string::npos) << *f.app.alert;
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(recordings))
    if (entry.path() != taken) made.push_back(entry.path());
  EXPECT_TRUE(made.empty()) << made.front();
}

TEST(HomeActions, TrashingARecentCardDropsItAndTellsSo) {
  Env env;
  const fs::path p = env.package("Old.vorelle");
  Flow f(projects::default_project_jobs());
  f.open_recent_panel({p});
  // Hover the first card, then its trash button (top right of the card).
  const ui::Vec2 card = first_card(*f.app.start_home());
  f.frame({ui::ev::PointerMoved{at(card, 88, 50)}});
  f.frame({ui::ev::PointerMoved{at(card, 158, 18)}});
  f.click(at(card, 158, 18));
  ASSERT_TRUE(on_start(f.app));
  EXPECT_FALSE(fs::exists(p));
  EXPECT_TRUE(f.app.prefs().recent.empty());
  ASSERT_TRUE(f.app.start_home()->hint);
  EXPECT_EQ(f.app.start_home()->hint.value_or(""), "Moved \u201COld\u201D to the Trash");
  EXPECT_FALSE(std::holds_alternative<screens::screen::Opening>(f.app.screen()));  // the card did not open
}

TEST(HomeActions, ARecentCardOpensTheEditorWithItsFrame) {
  Env env;
  const fs::path p = env.package("Recent.vorelle");
  Flow f(projects::default_project_jobs());
  f.open_recent_panel({p});
  f.click(at(first_card(*f.app.start_home()), 88, 60));
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  f.frame();
  const editor::Editor& e = *f.app.open_editor();
  EXPECT_EQ(e.project_dir, p);
  EXPECT_TRUE(f.frames_until([&] { return e.preview_texture.has_value(); }));  // the frame at the playhead
  EXPECT_TRUE(e.controls.contains("play"));
}

// The import with the real jobs: the folders follow HOME and XDG_DATA_HOME of the Env.
struct ImportFlow {
  Env env;
  fs::path recordings = env.dir / "data/vorelle/Vorelle/data/Recordings";
  fs::path projects = env.dir / "home/Vorelle Projects";
  // Every entry left in the recordings and projects folders.
  std::vector<fs::path> left() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const fs::path& folder : {recordings, projects})
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
    return out;
  }
};

const screens::screen::Opening* opening(App& a) { return std::get_if<screens::screen::Opening>(&a.screen()); }

TEST(LoaderJob, ADroppedClipShowsItsProgressThenTheEditorOnTheNewPackage) {
  ImportFlow i;
  const fs::path clip = i.env.dir / "clip.mov";
  // Re-encoded (MJPEG), long enough for the progress to be seen moving.
  ASSERT_TRUE(vl_capture::testing::make_video(
      clip, {.size = "640x360", .seconds = 120, .rate = 5, .codec = {"-c:v", "mjpeg", "-q:v", "31"}, .sound = false}));
  Flow f(projects::default_project_jobs());
  f.frame();
  f.runner.frame(f.app, {}, {clip.string()});
  std::set<std::uint64_t> done_seen;
  std::uint64_t total = 0;
  ::testing::AssertionResult text_kept = ::testing::AssertionSuccess();  // on every frame of the progress
  ASSERT_TRUE(f.frames_until([&] {
    if (const auto* o = opening(f.app)) {
      done_seen.insert(o->progress->done);
      total = o->progress->total;
      if (text_kept) text_kept = testing::text_keeps_to_its_boxes();
    }
    return on_editor(f.app);
  }));
  EXPECT_TRUE(text_kept);
  EXPECT_EQ(total, 120'000u);
  EXPECT_GE(done_seen.size(), 3u);  // 0, at least one step between, the end
  const fs::path folder = f.app.open_editor()->folder();
  EXPECT_EQ(folder, i.projects / "clip.vorelle");
  EXPECT_EQ(f.app.prefs().recent.front(), folder);
  EXPECT_EQ(f.app.open_editor()->session.overlay_video_width_limit, 90u);
  EXPECT_EQ(i.left(), std::vector<fs::path>{folder});
  EXPECT_TRUE(fs::exists(clip));
}

TEST(LoaderJob, EscapeMidConversionCancelsTheImportAndLeavesNothing) {
  ImportFlow i;
  const fs::path clip = i.env.dir / "clip.mov";
  ASSERT_TRUE(vl_capture::testing::make_video(
      clip, {.size = "640x360", .seconds = 600, .rate = 2, .codec = {"-c:v", "mjpeg", "-q:v", "31"}, .sound = false}));
  Flow f(projects::default_project_jobs(), clip);
  ASSERT_TRUE(f.frames_until([&] { return opening(f.app) && opening(f.app)->progress->done > 0; }));
  f.frame({ui::ev::Key{ui::key::Escape, true}});
  f.frame({ui::ev::Key{ui::key::Escape, false}});
  ASSERT_TRUE(f.frames_until([&] { return on_start(f.app); }));
  EXPECT_EQ(f.app.start_home()->hint.value_or(""), "Import of \u201Cclip\u201D cancelled");
  EXPECT_FALSE(f.app.alert);
  EXPECT_EQ(i.left(), std::vector<fs::path>{});
}

TEST(LoaderJob, ALinkTypedOnTheNewProjectScreenOpensTheEditor) {
  ImportFlow i;
  vl_capture::testing::LoomServer loom;
  const std::string id = "0123456789abcdef0123456789abcdef";
  loom.video(id, vl_json::parse(R"({"name":"Weekly demo"})").value());
  loom.offer(id, loom.serve_mp4(id));
  setenv("VL_START_NEW", "", 1);
  Flow f(projects::default_project_jobs());
  f.frame();
  unsetenv("VL_START_NEW");
  ASSERT_TRUE(std::holds_alternative<screens::screen::NewProject>(f.app.screen()));
  f.frame();
  const ui::Vec2 size = f.runner.window().inner_size();
  f.app.loom_text = "https://www.loom.com/share/weekly-demo-" + id;
  f.click({size.x / 2 + 150, size.y / 2 + 97});
  bool saw_opening = false;
  ASSERT_TRUE(f.frames_until([&] {
    saw_opening = saw_opening || opening(f.app);
    return on_editor(f.app) || f.app.alert;
  })) << f.app.alert.value_or("");
  ASSERT_FALSE(f.app.alert) << *f.app.alert;
  EXPECT_TRUE(saw_opening);
  EXPECT_EQ(f.app.open_editor()->folder(), i.projects / "Weekly demo.vorelle");
  // The download stays in its own folder beside the recordings.
  const auto kept = i.left();
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                          [](const fs::path& p) { return p.filename().string().starts_with("Loom download "); }),
            1);
}

// A project over a real 4 s recording without sound, made as the recorder's new project is.
fs::path recorded_project(Env& env, const std::string& name, vl_capture::testing::ScreenVideo screen = {320, 180, 30, 4},
                          vl_capture::testing::RecordingSounds with = {}) {
  const fs::path recording = vl_capture::testing::make_recording(env.dir / "recordings" / name,
                                                                 vl_capture::testing::full_recording(screen, with));
  vl_session::create::NewProjectOptions options;
  options.name = name;
  options.projects_dir = env.dir / "projects";
  auto made = vl_session::create::new_project_from_recording(recording, options);
  EXPECT_TRUE(made) << (made ? "" : made.error().text());
  return made ? made->folder : fs::path();
}

// Our children that run (zombies left out) with `argument` in their command line, each of its
// arguments ended by a zero byte. A child that ends while it is looked at is not counted.
int children_running_with(std::string_view argument) {
  int count = 0;
  for (const pid_t pid : vl::testing::proc_ids("/proc")) {
    const fs::path entry = fs::path("/proc") / std::to_string(pid);
    const auto stat = vl::testing::read_proc_stat(entry);
    if (!stat || stat->parent() != ::getpid() || stat->state() == 'Z') continue;
    const auto args = vl::testing::read_proc_file(entry / "cmdline");
    if (args && args->find(argument) != std::string::npos) ++count;
  }
  return count;
}

// Our children running as spare decoders do (reading their filters from descriptor 3),
// zombies left out: the spares waiting and those a decoder took alike.
int spare_children() { return children_running_with(std::string_view("-filter_script:v\0pipe:3", 23)); }

// The ffmpeg processes started ahead for the preview's seeks (about 47 MB each) live while an
// editor does: back on the start screen none is left, and the next editor starts them again.
TEST(Editing, SpareDecodersEndWithTheEditorAndComeBackWithTheNext) {
  Env env;
  const fs::path first = recorded_project(env, "First");
  const fs::path second = recorded_project(env, "Second");
  Flow f(projects::default_project_jobs(), first);
  // A seek into the recording's segments (read from the start, a playlist goes to an ffmpeg of
  // its own) is decoded from a spare and starts the next ones.
  const auto seek_starts_spares = [&] {
    if (!f.frames_until([&] { return on_editor(f.app); })) return false;
    f.app.open_editor()->seek(1500);
    return f.frames_until([] { return spare_children() > 0; });
  };
  ASSERT_TRUE(seek_starts_spares()) << "the first editor's seek started no spare";
  f.app.back_to_start(f.ctx());
  EXPECT_TRUE(f.frames_until([&] { return on_start(f.app) && spare_children() == 0; }))
      << spare_children() << " spare decoders left on the start screen";

  f.runner.frame(f.app, {}, {second.string()});  // the second project dropped onto the start bar
  ASSERT_TRUE(seek_starts_spares()) << "the next editor's seek started no spare";
  EXPECT_EQ(f.app.open_editor()->folder().filename(), second.filename());
}

// Our decoder children: ffmpeg writing raw pictures, started for a decode or as a spare, zombies
// left out.
std::size_t decoder_children() { return std::size_t(children_running_with(std::string_view("-f\0rawvideo", 11))); }

// After splits and seeks the editor keeps the decoders its preview shows the playhead with, and
// no idle one: the spares a run of seeks started end when they have waited a few seconds
// untaken, never the decoders in use, and the next seek starts them again.
TEST(Editing, IdleDecodersEndAfterSplitsAndSeeks) {
  Env env;
  const fs::path project = recorded_project(env, "Splits", {320, 180, 30, 4}, {.camera = true});
  Flow f(projects::default_project_jobs(), project);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  auto& ed = *f.app.open_editor();
  const auto shown = [&](double t) {
    ed.seek(t);
    return f.frames_until([&] { return ed.preview_rendered_at == t; });
  };
  const auto in_use = [&] {
    return std::size_t(ed.session.screen.decoder.has_value()) +
           std::size_t(ed.session.camera && ed.session.camera->decoder.has_value());
  };
  std::size_t most = 0;
  for (int i = 0; i < 10; ++i) {
    const double t = 300 + 330 * i;
    ASSERT_TRUE(shown(t)) << "the preview never drew " << t;
    ed.split_at_playhead();
    ASSERT_TRUE(shown(t - 200)) << "the preview never drew " << t - 200;  // back into the part before
    most = std::max(most, decoder_children());
  }
  EXPECT_EQ(ed.session.scene().slices.size(), 11u);
  // A few spares for the screen and the camera each, besides the two in use.
  EXPECT_LE(most, 8u);
  // Left paused mid-recording, where the decoders in use wait on the preview (at the end of
  // the files they would have ended of themselves).
  ASSERT_TRUE(shown(1700)) << "the preview never drew 1700";
  EXPECT_TRUE(f.frames_until([&] { return decoder_children() == in_use(); }))
      << decoder_children() << " decoders under the editor, " << in_use() << " of them in use";
  EXPECT_EQ(in_use(), 2u);  // the screen's and the camera's at the playhead
  ASSERT_TRUE(shown(400)) << "the preview never drew a seek after the idle spares ended";  // back: a new decoder
  EXPECT_TRUE(f.frames_until([&] { return decoder_children() > in_use(); })) << "no spare started again";
}

std::vector<vl_project::Slice> first_scene_slices(const fs::path& package) {
  auto p = vl_project::open_package(package);
  EXPECT_TRUE(p);
  return p ? p->project.scenes.at(0).slices : std::vector<vl_project::Slice>{};
}

TEST(AppenderJob, ADroppedClipShowsItsProgressThenReopensTheProjectWithTheNewSlice) {
  Env env;
  const fs::path p = recorded_project(env, "Target");
  const fs::path clip = vl_capture::testing::clip_video({240, 180, 25, 5}, true);
  const std::size_t slices_before = first_scene_slices(p).size();
  Flow f(projects::default_project_jobs(), p);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  f.runner.frame(f.app, {}, {clip.string()});
  std::uint64_t total = 0, last_done = 0;
  bool saw_opening = false;
  ASSERT_TRUE(f.frames_until([&] {
    if (const auto* o = opening(f.app)) {
      saw_opening = true;
      EXPECT_TRUE(o->appending);
      total = o->progress->total;
      last_done = o->progress->done;
    }
    return on_editor(f.app) && saw_opening;
  }));
  EXPECT_FALSE(f.app.alert) << f.app.alert.value_or("");
  EXPECT_NEAR(double(total), 9000, 100);
  EXPECT_LE(last_done, total);
  const std::vector<vl_project::Slice> slices = first_scene_slices(p);
  ASSERT_EQ(slices.size(), slices_before + 1);
  EXPECT_NEAR(slices.back().source_start_ms, 4000, 50);
  EXPECT_NEAR(slices.back().source_end_ms - slices.back().source_start_ms, 5000, 50);
  EXPECT_NE(slices.back().id, slices.front().id);
  // The editor shows the reopened project, recording and slice included.
  EXPECT_NEAR(f.app.open_editor()->duration_s(), 9, 0.1);
}

TEST(AppenderJob, FailuresReachTheAlertWithTheProjectAsItWas) {
  struct Case {
    const char* name;
    std::function<fs::path(Env&, const fs::path& package)> arrange;  // gives the dropped path
    std::string alert_start;  // after "Could not add <path> to this project:\n"
    bool editor_dirty = false;
  };
  const Case cases[] = {
      {"broken video",
       [](Env& env, const fs::path&) {
         const fs::path video = env.dir / "broken.mp4";
         std::ofstream(video) << "x";
         return video;
       },
       "invalid configuration: not a video ffmpeg can read"},
      {"the job's save fails",
       [](Env&, const fs::path& package) {
         fs::create_directories(package / "project.json.bak" / "x");
         return vl_capture::testing::clip_video({240, 180, 25, 2}, false);
       },
       "I/O error at"},
      {"unsaved edits do not save",
       [](Env&, const fs::path& package) {
         fs::create_directories(package / "project.json.bak" / "x");
         return vl_capture::testing::clip_video({240, 180, 25, 2}, false);
       },
       "Save failed: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    const fs::path p = recorded_project(env, "Target");
    const fs::path dropped = c.arrange(env, p);
    Flow f(projects::default_project_jobs(), p);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    f.frame();
    const std::string project_before = vl::testing::folder_snapshot(p).at("project.json");
    if (c.editor_dirty) f.app.open_editor()->dirty = true;
    f.runner.frame(f.app, {}, {dropped.string()});
    if (c.editor_dirty) {
      EXPECT_FALSE(opening(f.app));  // no job was started
    }
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app) && f.app.alert; }));
    const std::string head = "Could not add " + dropped.string() + " to this project:\n";
    EXPECT_TRUE(f.app.alert->starts_with(head + c.alert_start)) << *f.app.alert;
    EXPECT_EQ(vl::testing::folder_snapshot(p).at("project.json"), project_before);
    EXPECT_EQ(first_scene_slices(p).size(), 1u);
    // Appended before the save failed, the stretch no slice plays is taken out again.
    EXPECT_NEAR(vl_capture::testing::number(vl_capture::testing::probe(p / "recording/channel-1-display-0.m3u8"), "duration"),
                4, 0.1);
    EXPECT_EQ(vl::testing::folder_snapshot(p / "recording").at("metadata.json").find("vlAppended"), std::string::npos);
  }
}

TEST(AppenderJob, AProjectWithoutASceneIsRefusedBeforeTheRecordingIsTouched) {
  Env env;
  const fs::path p = recorded_project(env, "Target");
  auto package = vl_project::open_package(p);
  ASSERT_TRUE(package);
  package->project.scenes.clear();
  ASSERT_TRUE(vl_project::save_project(*package));
  const auto recording_before = vl::testing::folder_snapshot(p / "recording");
  projects::OpenProgress progress;
  auto added = vl_import::add_to_project(p, vl_capture::testing::clip_video({240, 180, 25, 2}, false), progress, 4000);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().text(), "the project has no scene to add the video to");
  EXPECT_EQ(vl::testing::folder_snapshot(p / "recording"), recording_before);
}

TEST(AppenderJob, TheLoaderTakesOutAnAppendedStretchNoSliceUses) {
  Env env;
  const fs::path p = recorded_project(env, "Target");
  std::atomic<std::uint64_t> done{0};
  std::atomic<bool> cancel{false};
  ASSERT_TRUE(vl_capture::merge::append_video(p / "recording", vl_capture::testing::clip_video({240, 180, 25, 2}, false),
                                              done, cancel));
  Flow f(projects::default_project_jobs(), p);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  EXPECT_NEAR(vl_capture::testing::number(vl_capture::testing::probe(p / "recording/channel-1-display-0.m3u8"), "duration"),
              4, 0.1);
  EXPECT_NEAR(f.app.open_editor()->duration_s(), 4, 0.1);
}

TEST(AppenderJob, ACancelStoresNoTextAndReopensTheProject) {
  Env env;
  const fs::path p = recorded_project(env, "Target");
  const fs::path recording = p / "recording";
  const auto recording_before = vl::testing::folder_snapshot(recording);
  const fs::path clip = vl_capture::testing::clip_video({320, 180, 30, 120}, false);
  Flow f(projects::default_project_jobs(), p);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  f.runner.frame(f.app, {}, {clip.string()});
  ASSERT_TRUE(f.frames_until([&] { return opening(f.app) && opening(f.app)->progress->done > 0; }));
  f.frame({ui::ev::Key{ui::key::Escape, true}});
  f.frame({ui::ev::Key{ui::key::Escape, false}});
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  f.frame();
  EXPECT_FALSE(f.app.alert) << *f.app.alert;
  EXPECT_EQ(vl::testing::folder_snapshot(recording), recording_before);
  EXPECT_EQ(first_scene_slices(p).size(), 1u);
}

TEST(AppenderJob, ADroppedProjectShowsItsProgressThenReopensTheMergedProject) {
  Env env;
  const fs::path p = recorded_project(env, "Target");
  const fs::path other = recorded_project(env, "Other");
  const auto other_before = vl::testing::folder_snapshot(other);
  const std::size_t slices_before = first_scene_slices(p).size() + first_scene_slices(other).size();
  Flow f(projects::default_project_jobs(), p);
  ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
  f.runner.frame(f.app, {}, {other.string()});
  std::uint64_t total = 0;
  bool saw_opening = false;
  ASSERT_TRUE(f.frames_until([&] {
    if (const auto* o = opening(f.app)) {
      saw_opening = true;
      total = o->progress->total;
    }
    return on_editor(f.app) && saw_opening;
  }));
  EXPECT_FALSE(f.app.alert) << f.app.alert.value_or("");
  EXPECT_NEAR(double(total), 8000, 100);
  const std::vector<vl_project::Slice> slices = first_scene_slices(p);
  ASSERT_EQ(slices.size(), slices_before);
  EXPECT_NEAR(slices.back().source_start_ms, 4000, 50);
  EXPECT_NEAR(slices.back().source_end_ms, 8000, 50);
  auto merged = vl_project::open_package(p);
  ASSERT_TRUE(merged);
  ASSERT_TRUE(merged->recording);
  EXPECT_NEAR(merged->recording->sessions.at(0).duration_ms, 8000, 50);
  EXPECT_EQ(vl::testing::folder_snapshot(other), other_before);
  // The editor shows the reopened, merged project.
  EXPECT_EQ(f.app.open_editor()->folder(), p);
  EXPECT_NEAR(f.app.open_editor()->duration_s(), 8, 0.1);
}

TEST(AppenderJob, ADroppedProjectThatCannotJoinLeavesTheProjectAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& target, const fs::path& dropped)> arrange;
    std::string alert;  // after "Could not add <path> to this project:\n"
    bool saves = false;  // the failed save leaves its temporary file: only the rest is compared
  };
  const Case cases[] = {
      {"no recording", [](const fs::path&, const fs::path& dropped) { fs::remove(dropped / "recording" / "metadata.json"); },
       "invalid configuration: \u201COther\u201D has no recording in it"},
      {"a screen file outside its folder",
       [](const fs::path&, const fs::path& dropped) {
         const fs::path file = dropped / "recording" / "metadata.json";
         std::string text = vl::testing::folder_snapshot(dropped / "recording").at("metadata.json");
         const std::string from = "\"channel-1-display-0.m3u8\"";
         text.replace(text.find(from), from.size(), "\"../x\"");
         std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
       },
       "invalid configuration: the screen video has no file"},
      // Joined in parts (the sizes differ) before the save fails: the recording goes back.
      {"the save after the join fails",
       [](const fs::path& target, const fs::path&) { fs::create_directories(target / "project.json.bak" / "x"); },
       "I/O error at", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    const fs::path p = recorded_project(env, "Target");
    const fs::path dropped = recorded_project(env, "Other", {480, 300, 30, 2});
    c.arrange(p, dropped);
    auto before = vl::testing::folder_snapshot(p);
    Flow f(projects::default_project_jobs(), p);
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app); }));
    f.frame();
    f.runner.frame(f.app, {}, {dropped.string()});
    ASSERT_TRUE(f.frames_until([&] { return on_editor(f.app) && f.app.alert; }));
    EXPECT_TRUE(f.app.alert->starts_with("Could not add " + dropped.string() + " to this project:\n" + c.alert))
        << *f.app.alert;
    auto after = vl::testing::folder_snapshot(p);
    if (c.saves) after.erase("project.json.tmp");
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace vorelle::shell
