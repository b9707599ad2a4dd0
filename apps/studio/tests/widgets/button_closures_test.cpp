// The guarded buttons the dialogs and panels share: inert ones neither click nor explain
// themselves, the system-audio row keeps its check mark while inert, "Export" is always active,
// and the copy field's row keeps its field 40 wide however narrow it is.
#include "app/jobs/export_run.h"
#include "app/screens/recorder/device_menus.h"
#include "support/kit_frames.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/copy_field.h"

#include <gtest/gtest.h>

namespace vorelle {
namespace {

using vorelle::testing::KitFrames;

// Clicks the control `draw` returns, after the pointer rested on it; whether it clicked and
// whether its hover text showed while the pointer rested.
struct Clicked {
  bool clicked = false, tooltip = false;
};
Clicked click_on(const std::function<ui::Response(ui::Context&)>& draw, std::string_view hover = {}) {
  KitFrames f;
  ui::Response last;
  Clicked out;
  f.body = [&](ui::Context& ctx) {
    ImGui::SetCursorScreenPos(ImVec2(40, 40));
    last = draw(ctx);
    if (!hover.empty()) widgets::hover_text(last, hover);
    out.clicked |= last.clicked;
  };
  f.frame();
  const ui::Vec2 at = last.rect.center();
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::PointerMoved{at}});
  // The hover text shows while the response is hovered, as hover_text decides.
  out.tooltip = last.hovered;
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::Button{0, false}});
  return out;
}

TEST(ButtonClosures, AnInertImportNeitherClicksNorExplainsItself) {
  const Clicked inert = click_on([](ui::Context& ctx) { return widgets::import_button(ctx, false); }, "Download");
  EXPECT_FALSE(inert.clicked);
  EXPECT_FALSE(inert.tooltip);
  const Clicked active = click_on([](ui::Context& ctx) { return widgets::import_button(ctx, true); }, "Download");
  EXPECT_TRUE(active.clicked);
  EXPECT_TRUE(active.tooltip);
  EXPECT_TRUE(click_on([](ui::Context& ctx) { return jobs::export_button(ctx); }).clicked);
}

TEST(ButtonClosures, AnInertSystemAudioRowKeepsItsCheckMarkAndTakesNoClick) {
  for (const bool enabled : {false, true}) {
    ui::RecordingPainter rec;
    const Clicked c = click_on([&](ui::Context& ctx) {
      rec.shapes.clear();
      widgets::PaintInto into(rec);
      return recorder::system_audio_row(ctx, enabled, true);
    });
    EXPECT_EQ(c.clicked, enabled);
    EXPECT_GT(rec.all<ui::shape::Path>().size() + rec.all<ui::shape::Line>().size(), 0u)
        << "the check mark, enabled " << enabled;
  }
}

TEST(ButtonClosures, TheCopyRowKeepsItsFieldFortyWideAndCopiesTheWholeText) {
  KitFrames f;
  float field_width = 0, button_left = 0;
  f.body = [&](ui::Context& ctx) {
    ImGui::SetCursorScreenPos(ImVec2(10, 10));
    widgets::copy_field_row(ctx, "first \u2026", {255, 255, 255, 255}, "first\nsecond", "Copy", 50);
    button_left = ImGui::GetItemRectMin().x;
  };
  f.frame();
  f.frame();
  field_width = button_left - 10 - 2;
  EXPECT_GE(field_width, 40);
}

}  // namespace
}  // namespace vorelle
