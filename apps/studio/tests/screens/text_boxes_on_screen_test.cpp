// With the program's own fonts, drawn in a window of the virtual display: the template's
// progress, the sliders of General's padding and the narration speed, and the window picker's
// label over a narrow window keep their text on the boxes that hold it. The PNGs stay in the
// test folder to be looked at.
#include "app/screens/opening.h"
#include "app/screens/recorder/window_select.h"
#include "scoped_env.h"
#include "support/native_shot.h"
#include "support/text_boxes.h"
#include "support/xvfb.h"
#include "widgets/rows.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorelle {
namespace {
namespace fs = std::filesystem;

struct TextOnScreen : ::testing::Test {
  void SetUp() override {
    display = testing::virtual_display();
    if (!display) GTEST_SKIP() << "no Xvfb";
    fs::create_directories(dir);
  }
  // `draw` shot into `name`; the faults of the last frame drawn before the shot.
  ::testing::AssertionResult shot_keeps_text(const std::string& name, ui::Vec2 size,
                                             std::function<void(ui::Context&)> draw) {
    vl_session::testing::ScopedEnv x("DISPLAY", *display);
    ::testing::AssertionResult kept = ::testing::AssertionFailure() << "nothing was drawn";
    const vl::RgbaImage img = editor::testing::shoot(dir / name, size, std::move(draw),
                                                     [&] {
                                                       kept = testing::text_keeps_to_its_boxes();
                                                       if (testing::drawn_text_runs().empty())
                                                         kept = ::testing::AssertionFailure() << "no text was drawn";
                                                     });
    EXPECT_EQ(img.width, std::uint32_t(size.x));
    return kept;
  }
  std::optional<std::string> display;
  fs::path dir = fs::path(VL_TEST_TMP) / "shots" / "text-boxes";
};

TEST_F(TextOnScreen, TheTemplatesProgressWrapsItsNoteLeftOfCancel) {
  screens::screen::Opening s{vl::Channel<projects::LoaderMsg>::make().second, "template:feature-short",
                             std::make_shared<projects::OpenProgress>(), std::nullopt, false};
  s.progress->total = 100;
  s.progress->done = 40;
  EXPECT_TRUE(shot_keeps_text("template-progress.png", {900, 560}, [&](ui::Context& ctx) { screens::draw_opening(ctx, s); }));
}

TEST_F(TextOnScreen, SliderValuesStandBesideTheirThumbs) {
  double padding = 27, speed = 1.0;
  EXPECT_TRUE(shot_keeps_text("slider-rows.png", {430, 200},
                              editor::testing::in_panel_window("sliders", {430, 200}, [&](ui::Context& ctx) {
                                widgets::field_with_label(ctx, "Padding", padding, 0, 40, 10, "%");
                                widgets::field_with_label(ctx, "Speed", speed, 0.7, 1.3, 1.0, "\u00d7");
                              })));
}

TEST_F(TextOnScreen, ThePickersLabelOverANarrowWindowHoldsItsText) {
  recorder::window_select::WindowSelect w;
  w.rect = {{0, 0}, {900, 700}};
  w.chosen = recorder::WindowEntry{"xterm", "user@host: ~/projects/vorelle/apps/studio", {300, 80, 304, 540}, 7, 70, true};
  w.windows = {*w.chosen};
  recorder::window_select::WindowOutcome out = recorder::window_select::outcome::Pending{};
  EXPECT_TRUE(shot_keeps_text("picker-narrow-window.png", {900, 700}, [&](ui::Context& ctx) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 700));
    ImGui::Begin("picker", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    recorder::window_select::show(ctx, w, {{0, 0}, {900, 700}}, ui::Vec2{0, 0}, {}, out);
    ImGui::End();
  }));
}

}  // namespace
}  // namespace vorelle
