/*
 * Runs three small widgets in a headless frame loop: each test stores a draw lambda in f.body, and
 * the frames it then runs call that lambda. Locals captured by reference carry the state between
 * frames and bring the response back out. A first frame has to run before a click, because the
 * click is aimed at the rectangle that frame left in r.
 */
#include "app/editor/panels/note_field.h"
#include "app/editor/panels/sidebar/colour_row.h"
#include "app/editor/panels/voice/record_button.h"
#include "support/kit_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace vorelle {
namespace {
using testing::KitFrames;

TEST(SmallPieces, AColourRowUntouchedReportsNoChange) {
  KitFrames f;
  float rgb[3] = {0.2f, 0.4f, 0.6f};
  int changes = 0;
  f.body = [&](ui::Context&) { changes += sidebar::colour_row("Colour", rgb) ? 1 : 0; };
  for (int i = 0; i < 3; ++i) f.frame();
  EXPECT_EQ(changes, 0);
  EXPECT_FLOAT_EQ(rgb[1], 0.4f);
}

TEST(SmallPieces, TheNoteFieldTakesTypedText) {
  KitFrames f;
  std::string text;
  ui::Response r;
  f.body = [&](ui::Context&) { r = panels::note_field_body(text, "A note", {255, 255, 255, 255}, {90, 90, 90, 255}); };
  f.frame();
  EXPECT_NEAR(r.rect.width(), 600 - 2 * ImGui::GetStyle().WindowPadding.x, 1);
  f.click(r.rect.center());
  // Each character arrives as a text event in its own frame, after the click has given the field
  // focus.
  for (char32_t c : std::u32string(U"ok")) f.frame({ui::ev::Text{c}});
  f.frame();
  EXPECT_EQ(text, "ok");
}

TEST(SmallPieces, TheRecordButtonAnswersInBothStates) {
  KitFrames f;
  bool recording = false;
  int clicks = 0;
  ui::Response r;
  f.body = [&](ui::Context& ctx) {
    r = voice::record_button(ctx, recording, recording ? "Stop" : "Record");
    clicks += r.clicked ? 1 : 0;
  };
  f.frame();
  f.click(r.rect.center());
  recording = true;
  // Redraws with the "Stop" label first, so the second click uses that button's rectangle.
  f.frame();
  f.click(r.rect.center());
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace vorelle
