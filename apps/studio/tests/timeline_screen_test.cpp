// The timeline with chapters, masks and zooms (one switched off) and an open clip menu, drawn
// in a window of the X display and written as a picture to look at.
#include "app/app.h"
#include "app/theme.h"
#include "app/timeline/timeline.h"
#include "editor_fixture.h"
#include "scoped_env.h"
#include "ui/context.h"
#include "ui/png.h"
#include "ui/runner.h"
#include "vl_project/chapters.h"
#include "vl_project/new_items.h"
#include "xvfb.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <iterator>

namespace vorelle::timeline {
namespace {

namespace fs = std::filesystem;
using editor::testing::open_fixture;
using editor::testing::slices_of;

// Runs the timeline in a real window for eight frames, then reads back the picture the runner
// saved. How the lanes look is left to whoever opens that picture: the checks cover only a run
// without failure, a file that decodes, its width and an untouched undo stack.
TEST(TimelineScreen, LanesAndAnOpenClipMenu) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  auto ed = open_fixture("timeline-screen", [](vl_project::Project& p) {
    slices_of(p, {{0, 1500}, {1500, 4000}});
    auto& scene = p.scenes.front();
    scene.masks = {vl_project::new_mask("sensitive-data", 300, 1300, {}),
                   vl_project::new_mask("highlight", 2000, 3200, {})};
    // Starts as a follow-click zoom and only has its type changed, so its other fields are what
    // that maker gave it.
    auto manual = vl_project::new_follow_click_zoom(200, 1400, 1.5);
    manual.type = "manual";
    auto off = vl_project::new_follow_click_zoom(1800, 2600, 2);
    off.is_disabled = true;
    scene.zooms = {manual, off, vl_project::new_follow_click_zoom(3000, 3900, 2.5)};
    vl_project::Chapter intro{"c1", "Intro", 0, std::nullopt, {}}, demo{"c2", "The demo part", 2100, std::nullopt, {}};
    vl_project::tracks::write_chapters(scene, {intro, demo});
  });
  ASSERT_TRUE(ed.editor);
  // The id is read back from the project because this zoom was made inside the list. Index 2 is
  // the one from 3000 to 3900, not the disabled one.
  ed->selected_zoom = ed->project().scenes.front().zooms[2].id;
  ed->selected_chapter = "c2";
  const fs::path shot = fs::path(VL_TEST_TMP) / "timeline-screen" / "timeline-lanes-clip-menu.png";
  fs::create_directories(shot.parent_path());
  // A picture left by an earlier run would otherwise be decoded below even if this run wrote none.
  fs::remove(shot);

  struct Shot : ui::AppHooks {
    // Borrowed from the fixture, which outlives the run. It must be set before the first update,
    // which dereferences it.
    editor::Editor* ed = nullptr;
    TimelineState state;
    int frame = 0;
    void update(ui::Context& ctx) override {
      theme::apply_palette(ctx);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(900, 420));
      ImGui::Begin("timeline", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      // True on the second update only, so the menu is opened once and has to stay open by itself
      // through the later frames.
      if (frame++ == 1) ctx.context_menu().open({"clip", "1", 2500}, {520, 100});
      timeline(ctx, {{0, 0}, {900, 420}}, *ed, state);
      ImGui::End();
      // Nothing moves here, so without this request the loop could rest before the eighth frame
      // and its screenshot.
      ctx.request_repaint();
    }
  };
  ui::NativeOptions opts;
  opts.title = "timeline";
  opts.inner_size = {900, 420};
  opts.screenshot = shot;
  opts.screenshot_after_frames = 8;
  auto failure = ui::run_native(opts, [&](ui::CreationContext&) -> std::unique_ptr<ui::AppHooks> {
    app::install_fonts();
    auto app = std::make_unique<Shot>();
    app->ed = ed.editor.get();
    return app;
  });
  vl_session::testing::gpu().release_current();
  ASSERT_FALSE(failure) << failure.value_or("");
  std::ifstream in(shot, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto img = ui::decode_png(bytes);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 900u);
  // The menu opened on the clip and stays open: nothing was chosen.
  EXPECT_TRUE(ed->undo_stack.empty());
}

}  // namespace
}  // namespace vorelle::timeline
