// A story card of the start panel with the real loader and the built companion tool beside the
// test program: the tool's progress on the opening screen, then the editor on what it made;
// and the settings popover's agent rows for that same tool.
#include "app/screens/agent_hosts.h"
#include "support/app_frames.h"
#include "support/own_home.h"
#include "support/text_boxes.h"
#include "vl_core/known_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct StoryHome : vorelle::testing::OwnHome {
  StoryHome() : OwnHome("story", {"VL_SHOW_TEMPLATES"}) {}
};

struct StoryFlow {
  StoryFlow() : app(support::frames::quiet_init()) {}
  void frame(std::vector<ui::InputEvent> events = {}) { runner.frame(app, std::move(events)); }
  // Frames until `done` holds, for as long as a loaded machine may need; `each` sees every frame.
  template <class P, class E>
  bool frames_until(P done, E each) {
    const auto deadline = std::chrono::steady_clock::now() + 180s;
    while (std::chrono::steady_clock::now() < deadline) {
      frame();
      each();
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  void click(ui::Vec2 at) { support::frames::click(*this, at); }
  ui::HeadlessRunner runner;
  App app;
};

TEST(StoryProjects, TheFirstStoryCardShowsTheToolsProgressThenTheEditor) {
  StoryHome home;
  StoryFlow f;
  f.frame();
  f.frame();  // the window grew to hold the panel
  screens::Home* start = f.app.start_home();
  ASSERT_TRUE(start && start->panel_open);
  // No user templates: the first card is the first story, "Feature short".
  f.click({start->panel_rect.min.x + 14 + 88, start->panel_rect.min.y + 14 + 19 + 6 + 60});

  std::vector<std::uint64_t> seen;  // the percentages the opening screen showed
  ::testing::AssertionResult text_kept = ::testing::AssertionSuccess();  // on every frame of the progress
  const auto on_editor = [&] { return f.app.open_editor() != nullptr || f.app.alert.has_value(); };
  ASSERT_TRUE(f.frames_until(on_editor, [&] {
    if (const auto* opening = std::get_if<screens::screen::Opening>(&f.app.screen())) {
      EXPECT_EQ(opening->path, fs::path("template:feature-short"));
      if (opening->progress->total == 100 && (seen.empty() || seen.back() != opening->progress->done))
        seen.push_back(opening->progress->done);
      if (text_kept) text_kept = testing::text_keeps_to_its_boxes();
    }
  }));
  EXPECT_TRUE(text_kept);
  ASSERT_TRUE(f.app.open_editor()) << f.app.alert.value_or("");
  // The tool's steps came through: some between the start and the end, never going back.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](std::uint64_t p) { return p > 0 && p < 100; }))
      << ::testing::PrintToString(seen);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
  const fs::path folder = f.app.open_editor()->folder();
  EXPECT_EQ(folder, vl::projects_dir() / "Feature short.vorelle");
  EXPECT_TRUE(f.app.open_editor()->made_from_template);
  EXPECT_TRUE(fs::is_regular_file(folder / "project.json"));
}

TEST(StoryProjects, TheSettingsPopoverOffersTheAgentRowsForTheRealTool) {
  StoryHome home;
  unsetenv("VL_SHOW_TEMPLATES");
  // The tool server is the built vl beside this test program.
  const auto server = screens::current_exe_path();
  ASSERT_TRUE(server);
  EXPECT_EQ(server->filename(), "vl");
  EXPECT_TRUE(fs::is_regular_file(*server));

  StoryFlow f;
  for (int i = 0; i < 10; ++i) f.frame();  // the bar settles at its width
  screens::Home* start = f.app.start_home();
  ASSERT_TRUE(start);
  EXPECT_EQ(start->claude_code_state.kind, screens::ClaudeCodeState::Kind::NotChecked);
  // The settings button ends the bar, 14 points in from its right end.
  // The window grows for the popover when the pointer is on the button, which moves the bar
  // from under the pointer: the pointer follows the bar with the button held (a held button
  // keeps the window's height), then clicks.
  const auto settings = [&] { return ui::Vec2{start->bar_rect.max.x - 14 - 32, start->bar_rect.center().y}; };
  f.frame({ui::ev::PointerMoved{settings()}});
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::PointerMoved{settings()}});
  f.frame({ui::ev::Button{0, false}});
  f.click(settings());
  f.frame();
  // Drawing the agents section starts its look for Claude Code: the rows are there.
  EXPECT_NE(f.app.start_home()->claude_code_state.kind, screens::ClaudeCodeState::Kind::NotChecked);
}

}  // namespace
}  // namespace vorelle::shell
