// Frames of the application object driven headless, with injected input.
#include "app/base/update.h"
#include "app/editor/screen/screen.h"
#include "app/shell/app.h"
#include "support/app_frames.h"
#include "support/editor_fixture.h"
#include "ui/headless.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <imgui.h>
#include <imgui_internal.h>
#include <thread>

namespace vorelle::shell {
namespace {

using ui::cmd::Resize;

struct Harness {
  explicit Harness(std::optional<std::uintptr_t> handle = std::nullopt) : app(make_init(handle)) {}
  static AppInit make_init(std::optional<std::uintptr_t> handle) {
    AppInit init;
    init.prefs = base::default_prefs();
    init.window_handle = handle;
    init.discover_devices = support::frames::find_nothing;
    init.dialogs = std::make_shared<ui::ScriptedDialogs>();
    return init;
  }
  bool frame(std::vector<ui::InputEvent> events = {}) { return runner.frame(app, std::move(events)); }
  ui::Context& ctx() { return runner.context(); }

  // The opened editors' clocks: declared first, so they outlive the app that saves on exit.
  std::vector<std::shared_ptr<editor::testing::TestClock>> clocks;
  ui::HeadlessRunner runner;
  App app;
};

// Frames until `done` holds: a save is written on the disk writer's thread, whose end a later
// frame sees.
template <class P>
bool frames_until(Harness& h, P done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    h.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Each test's package sits in a folder of its own: ctest runs these tests side by side.
editor::Editor* open_editor(Harness& h) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  auto opened = editor::testing::open_fixture("frame-editor-" + test);
  editor::Editor* raw = opened.editor.get();
  h.clocks.push_back(std::move(opened.clock));
  h.app.show_editor(h.ctx(), std::move(opened.editor));
  return raw;
}

TEST(FrameUpdate, CloseOnTheStartScreenEnds) {
  Harness h;
  EXPECT_FALSE(h.frame());
  h.ctx().request_close_from_system();
  EXPECT_TRUE(h.frame());
}

TEST(FrameUpdate, CloseOnTheEditorReturnsToStart) {
  Harness h;
  h.frame();
  open_editor(h);
  h.frame();
  EXPECT_TRUE(h.app.editor_window());
  h.runner.window().commands.clear();
  h.ctx().request_close_from_system();
  EXPECT_FALSE(h.frame());
  EXPECT_TRUE(h.app.start_home() != nullptr);
  EXPECT_FALSE(h.app.editor_window());
  const auto resizes = h.runner.window().sent<Resize>();
  ASSERT_FALSE(resizes.empty());
  EXPECT_EQ(resizes.back().size, (ui::Vec2{1200, 82}));
}

TEST(FrameUpdate, CloseWhileAnExportRunsIsRefused) {
  Harness h;
  h.frame();
  auto [job_tx, job_rx] = vl::Channel<jobs::ExportMsg>::make();  // a job that still runs
  open_editor(h);
  h.app.editor_panels()->export_state.receiver.emplace(std::move(job_rx));
  h.ctx().request_close_from_system();
  EXPECT_FALSE(h.frame());
  EXPECT_TRUE(std::holds_alternative<shell::Editing>(h.app.screen()));
}

TEST(FrameUpdate, QuitClosesTheEditorAndSavesOnce) {
  Harness h;
  h.frame();
  editor::Editor* e = open_editor(h);
  e->dirty = true;
  h.app.updater().quit_requested = true;
  EXPECT_FALSE(h.frame());  // the close command reaches the next frame
  // The quit waits for the save's write.
  EXPECT_TRUE(frames_until(h, [&] { return h.app.quitting(); }));
  EXPECT_FALSE(h.app.updater().quit_requested);
  EXPECT_TRUE(h.frame());   // not intercepted on the editor once quitting
  h.app.on_exit();
  ASSERT_TRUE(e->status);
  EXPECT_EQ(e->status->text, "Saved");
  e->set_status("after the first");
  h.app.on_exit();
  EXPECT_EQ(e->status->text, "after the first");
}

TEST(FrameUpdate, CtrlQInTheEditorSavesAndQuits) {
  Harness h;
  h.frame();
  editor::Editor* e = open_editor(h);
  h.frame();
  e->dirty = true;
  EXPECT_FALSE(h.frame({ui::ev::Modifiers{true}, ui::ev::Key{81, true}}));
  // The quit waits for the save's write.
  EXPECT_TRUE(frames_until(h, [&] { return h.app.quitting(); }));
  EXPECT_FALSE(e->dirty);
  ASSERT_TRUE(e->status);
  EXPECT_EQ(e->status->text, "Saved");
  EXPECT_TRUE(h.frame({ui::ev::Key{81, false}, ui::ev::Modifiers{}}));  // the window closes
}

// The window's title is the project's name as the title bar shows it, and follows a rename.
TEST(FrameUpdate, TheEditorWindowIsTitledWithTheProjectsName) {
  Harness h;
  h.frame();
  editor::Editor* e = open_editor(h);
  h.frame();
  auto title = [&] {
    const auto titles = h.runner.window().sent<ui::cmd::Title>();
    return titles.empty() ? std::string("(none)") : titles.back().text;
  };
  EXPECT_EQ(title(), e->project().name + ".vorelle");
  e->rename_buffer = "Demo";
  screen::rename_project(*e);
  // The folder's move is the disk writer's: the title follows once it is done.
  EXPECT_TRUE(frames_until(h, [&] { return title() == "Demo.vorelle"; })) << title();
  // The undo moves the folder back once the rename's save is written, in the disk writer too.
  ASSERT_TRUE(frames_until(h, [&] { return !e->saving; }));
  e->undo();
  EXPECT_TRUE(frames_until(h, [&] { return title() != "Demo.vorelle"; })) << title();
  EXPECT_EQ(title(), e->project().name + ".vorelle");
}

TEST(FrameUpdate, AlertDismissal) {
  Harness h;
  h.frame();
  h.app.alert = "first";
  h.frame();
  h.app.alert = "second";  // replaces the first
  h.frame();
  EXPECT_EQ(h.app.alert, "second");
  // A click inside the frame keeps it; one beside it dismisses it.
  h.frame({ui::ev::PointerMoved{{600, 41}}, ui::ev::Button{0, true}});
  h.frame({ui::ev::Button{0, false}});
  EXPECT_TRUE(h.app.alert);
  h.frame({ui::ev::PointerMoved{{5, 5}}, ui::ev::Button{0, true}});
  h.frame({ui::ev::Button{0, false}});
  EXPECT_FALSE(h.app.alert);
  // Escape.
  h.app.alert = "third";
  h.frame();
  h.frame({ui::ev::Key{ui::key::Escape, true}});
  EXPECT_FALSE(h.app.alert);
}

// A recording that ended by itself opens the editor with its alert: the editor stays in sight
// behind it, tinted by the backdrop, rather than hidden under a fill of one opaque colour.
TEST(FrameUpdate, TheEditorShowsThroughTheBackdropOfAnAlert) {
  Harness h;
  h.frame();
  open_editor(h);
  h.frame();
  h.app.alert = "The disk is full: the recording stopped, and what it recorded is kept";
  h.frame();
  h.frame();
  const ImGuiWindow* backdrop = ImGui::FindWindowByName("##alert-backdrop");
  ASSERT_TRUE(backdrop);
  ASSERT_FALSE(backdrop->DrawList->VtxBuffer.empty()) << "no backdrop drawn over the editor";
  // The backdrop draws its fill alone, over the whole window.
  unsigned most = 0;
  for (const ImDrawVert& v : backdrop->DrawList->VtxBuffer) most = std::max(most, (v.col >> IM_COL32_A_SHIFT) & 0xFFu);
  EXPECT_GT(most, 0u) << "the backdrop tints nothing";
  EXPECT_LE(most, 128u) << "the backdrop hides the editor";
}

TEST(FrameUpdate, BarHeightRules) {
  {
    Harness h;  // no native handle: the window is the bar, and follows the start bar's height
    h.frame();
    auto resizes = [&] { return h.runner.window().sent<Resize>(); };
    EXPECT_EQ(resizes().at(0).size, (ui::Vec2{1200, 82}));
    h.app.start_home()->set_notice("A hint");
    h.frame();
    EXPECT_EQ(h.app.bar_height(), 118);
    EXPECT_EQ(resizes().back().size, (ui::Vec2{1200, 118}));
  }
  Harness h(std::uintptr_t{1});
  h.frame();
  auto resizes = [&] { return h.runner.window().sent<Resize>(); };
  ASSERT_EQ(resizes().size(), 1u);
  EXPECT_EQ(resizes()[0].size, (ui::Vec2{1200, 720}));
  h.app.start_home()->panel_open = true;
  h.frame();
  EXPECT_EQ(resizes().size(), 1u);  // still 720 while the window is shaped: no command
  EXPECT_EQ(h.app.bar_height(), 323);
}

TEST(FrameUpdate, PointerFollowsAGrowingBar) {
  Harness h;
  ui::RawInput first{ui::Vec2{1200, 82}, {ui::ev::PointerMoved{{100, 50}}}, {}};
  h.app.raw_input_hook(h.ctx(), first);
  ui::RawInput grown{ui::Vec2{1200, 400}, {}, {}};
  h.app.raw_input_hook(h.ctx(), grown);
  ASSERT_EQ(grown.events.size(), 1u);
  EXPECT_EQ(std::get<ui::ev::PointerMoved>(grown.events[0]).position, (ui::Vec2{100, 368}));
  ui::RawInput wider{ui::Vec2{1300, 82}, {}, {}};
  h.app.raw_input_hook(h.ctx(), wider);
  EXPECT_TRUE(wider.events.empty());
}

TEST(FrameUpdate, ClearColourFollowsTheWindowForm) {
  Harness h;
  h.frame();
  EXPECT_EQ(h.app.clear_color(h.ctx()), (std::array<float, 4>{0, 0, 0, 0}));
  open_editor(h);
  h.frame();
  const widgets::theme::Rgba bg = widgets::theme::ACTIVE_PALETTE.color(0);
  EXPECT_EQ(h.app.clear_color(h.ctx()), (std::array<float, 4>{bg.r / 255.f, bg.g / 255.f, bg.b / 255.f, 1}));
}

TEST(FrameUpdate, CommandLinePathOpensInTheFirstFrame) {
  AppInit init = Harness::make_init(std::nullopt);
  init.pending_open = "/tmp/Demo.vorelle";
  ui::HeadlessRunner runner;
  App app(std::move(init));
  runner.frame(app);
  ASSERT_TRUE(std::holds_alternative<screens::screen::Opening>(app.screen()));
  EXPECT_TRUE(app.editor_window());
}

}  // namespace
}  // namespace vorelle::shell
