// A re-voiced recorded take's page in a window of the virtual display, written as PNGs: once
// with the voices of the re-voice choice, once while a clean-up runs and once after one failed.
#include "app/editor/panels/sidebar/inspector.h"
#include "app/jobs/enhance_job.h"
#include "scoped_env.h"
#include "support/audio_items.h"
#include "support/inspector_frames.h"
#include "support/native_shot.h"
#include "support/xvfb.h"
#include "vl_tts/voices.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;

TEST(EnhanceScreens, ARevoicedTakeWithItsChoiceThenARunningAndAFailedJob) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  // DISPLAY has to point at the virtual display before the first shot opens its window, and x
  // keeps it set until the test ends.
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  const vl_tts::Voice& voice = vl_tts::voices::all()[1];
  Opened o = open_inspector("enhance-screens", [&](vl_project::Project& p) {
    vl_project::VoiceOver v = timeline::testing::voice_over("v", 500, 2000, 0, "rec-voiced.wav");
    v.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("microphone")},
                                              {"vlEnhanced", vl_json::Value(voice.id)},
                                              {"vlOriginal", vl_json::Value("rec.wav")}});
    p.scenes.front().voice_overs = {v};
  });
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.document.selection.item = selected::VoiceOver{"v"};
  const fs::path dir = fs::path(VL_TEST_TMP) / "enhance-screens";
  fs::create_directories(dir);
  const ui::Vec2 size{430, 1240};
  const auto sidebar = in_panel_window("sidebar", size, [&](ui::Context& ctx) {
    // The record of drawn controls is emptied before the page is drawn, so the checks after a shot
    // speak of the last frame. Without this the Cancel button of the running shot would still be
    // listed after the failed one.
    e.controls.clear();
    sidebar::inspector(ctx, e.view(), SidebarSection::Cursor);
  });

  const vl::RgbaImage chosen = shoot(dir / "enhance-revoiced.png", size, sidebar);
  ASSERT_EQ(chosen.width, 430);
  // An image of one flat colour would fail here, so a blank window is caught without tying the
  // test to exact pixels. The bar is low: 2000 of 430 × 1240 = 533,200 pixels.
  EXPECT_GT(pixels_unlike_first(chosen), 2000u);
  EXPECT_TRUE(e.controls.contains("inspector Re-voiced as " + voice.name));

  jobs::EnhanceJob& job = e.panel_memory.get<jobs::EnhanceJob>();
  auto [tx, rx] = vl::channel<jobs::EnhanceMsg>();
  // No worker stands behind this job: a held receiver is enough for the page to show it as
  // running. The sender tx stays in scope, so the channel is not closed while the shot is drawn.
  job.receiver.emplace(std::move(rx));
  job.cancel.emplace();
  job.take_id = "v";
  const vl::RgbaImage running = shoot(dir / "enhance-running.png", size, sidebar);
  EXPECT_GT(pixels_unlike_first(running), 2000u);
  EXPECT_TRUE(e.controls.contains("inspector Cancel"));

  job = {};
  // The first half of the pair is the take's id and the second the text shown. The id must match
  // the selected take "v", because a failure is not drawn under another take.
  job.error = std::pair{std::string("v"), std::string("ElevenLabs could not be reached. Check the connection.")};
  const vl::RgbaImage failed = shoot(dir / "enhance-failed.png", size, sidebar);
  EXPECT_GT(pixels_unlike_first(failed), 2000u);
  EXPECT_FALSE(e.controls.contains("inspector Cancel"));
  EXPECT_TRUE(e.controls.contains("inspector enhance failure"));
  // Drawing the three states must not edit the project.
  EXPECT_TRUE(e.document.history.undo_steps().empty());
}

}  // namespace
}  // namespace vorelle::editor
