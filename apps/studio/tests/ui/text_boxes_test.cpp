// The check the screen tests run on a drawn frame: which lines of text it reads, and which
// drawings it takes for text leaving its box.
#include "support/kit_frames.h"
#include "support/text_boxes.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

namespace vorelle::testing {
namespace {

// All three are fully opaque. The see-through fills, such as the tint at alpha 90 and the panels
// at 230, are spelled out in their own cases.
constexpr ImU32 kBox = IM_COL32(60, 60, 80, 255), kOther = IM_COL32(200, 80, 80, 255), kInk = IM_COL32(255, 255, 255, 255);

// Takes the draw list as an argument so that the same helper can write into the window below and
// into the panel above it. The point is the text's top left corner.
void text_at(ImDrawList* dl, float x, float y, const char* s) { dl->AddText(ImGui::GetFont(), 13, ImVec2(x, y), kInk, s); }

// Two texts give three runs: a space does not split a line, but wrapping does.
TEST(TextBoxes, ReadsEachLineOfEachTextWithItsRectangle) {
  KitFrames f;
  f.body = [](ui::Context&) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    text_at(dl, 20, 20, "Two words");
    // The last argument is the wrap width: "wrapped onto" fits in 100 pixels and "lines" no longer
    // does, so it moves to a second line.
    dl->AddText(ImGui::GetFont(), 13, ImVec2(20, 60), kInk, "wrapped onto lines", nullptr, 100);
  };
  f.frame();
  const std::vector<TextRun> runs = drawn_text_runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "Two words");
  EXPECT_EQ(runs[1].text, "wrapped onto");
  EXPECT_EQ(runs[2].text, "lines");
  EXPECT_GE(runs[0].rect.min.x, 20);
  // The second line must start below the first, with one pixel of overlap allowed between their
  // rectangles.
  EXPECT_GT(runs[2].rect.min.y, runs[1].rect.max.y - 1);
}

// Each case draws into a fresh frame and must give exactly the one fault it names, or none when it
// names nothing. The order of the calls matters: a box drawn before the text lies under it, one
// drawn after covers it.
TEST(TextBoxes, FaultsAreLinesPastTheirBoxAndBoxesOverLetters) {
  struct Case {
    const char* what;
    std::function<void(ImDrawList*)> draw;
    std::optional<TextFault> fault;
  };
  const Case cases[] = {
      {"inside its box", [](ImDrawList* dl) { dl->AddRectFilled({10, 10}, {300, 40}, kBox, 7); text_at(dl, 20, 18, "Fits well"); },
       std::nullopt},
      {"past its pill", [](ImDrawList* dl) { dl->AddRectFilled({10, 10}, {60, 40}, kBox, 7); text_at(dl, 20, 18, "Runs past the pill"); },
       TextFault::PastItsBox},
      {"from nothing onto a box", [](ImDrawList* dl) { dl->AddRectFilled({60, 10}, {300, 40}, kBox); text_at(dl, 20, 18, "Starts outside"); },
       TextFault::PastItsBox},
      {"over a thumb in its track",
       [](ImDrawList* dl) {
         // The text stays inside the track, but it starts at 30, left of the thumb that spans 40
         // to 64, and so runs across the thumb's edge.
         dl->AddRectFilled({10, 10}, {300, 40}, kBox, 7);
         dl->AddRectFilled({40, 12}, {64, 38}, kOther, 7);
         text_at(dl, 30, 18, "27%");
       },
       TextFault::PastItsBox},
      {"under a button drawn after it",
       [](ImDrawList* dl) { text_at(dl, 20, 18, "A long note"); dl->AddRectFilled({40, 10}, {90, 40}, kOther, 7); },
       TextFault::DrawnOver},
      {"a line or an outline across it is no box",
       [](ImDrawList* dl) {
         // The line and the outline are opaque and cross the letters after they are drawn, so only
         // their being strokes and not filled boxes keeps them from counting.
         dl->AddRectFilled({10, 10}, {300, 40}, kBox);
         text_at(dl, 20, 18, "Crossed");
         dl->AddLine({40, 5}, {40, 45}, kOther, 3);
         dl->AddRect({15, 12}, {45, 38}, kOther, 4, 0, 2);
       },
       std::nullopt},
      {"a faint tint over it is no box",
       [](ImDrawList* dl) { text_at(dl, 20, 18, "Tinted"); dl->AddRectFilled({10, 10}, {300, 40}, IM_COL32(0, 0, 0, 90)); },
       std::nullopt},
      {"cut at the right of the clip it was given in its item",
       [](ImDrawList* dl) {
         // The box is drawn before the clip is pushed, so it shows whole to 66 while the text
         // alone is cut at 64. That is what sets this case apart from the next one.
         dl->AddRectFilled({10, 10}, {66, 40}, kBox);
         dl->PushClipRect({12, 10}, {64, 40});
         text_at(dl, 20, 18, "THE PROBLEM");
         dl->PopClipRect();
       },
       TextFault::CutOff},
      {"cut with its card at the edge of a row scrolled sideways is no fault",
       [](ImDrawList* dl) {
         // Here the clip comes first, so the card, which would reach 300, is cut at 64 together
         // with its text.
         dl->PushClipRect({0, 0}, {64, 40});
         dl->AddRectFilled({10, 10}, {300, 40}, kBox);
         text_at(dl, 20, 18, "THE PROBLEM");
         dl->PopClipRect();
       },
       std::nullopt},
      {"cut at the top of a view scrolled down is no fault",
       [](ImDrawList* dl) {
         // The text starts at 18 and the clip at 22, so the top four pixels are lost. The box is
         // whole, as in the cut-off case, but this cut is at the top and not at the right.
         dl->AddRectFilled({10, 10}, {300, 40}, kBox);
         dl->PushClipRect({10, 22}, {300, 40});
         text_at(dl, 20, 18, "Scrolled");
         dl->PopClipRect();
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KitFrames f;
    f.body = [&](ui::Context&) { c.draw(ImGui::GetWindowDrawList()); };
    f.frame();
    const std::vector<TextCrossing> found = text_crossings();
    // Stops the case on a wrong count, so found[0] below exists whenever a fault is expected.
    ASSERT_EQ(found.size(), c.fault ? 1u : 0u) << text_keeps_to_its_boxes().message();
    if (c.fault) {
      EXPECT_EQ(found[0].fault, *c.fault);
    }
  }
}

// A panel of a window over another: what the window below drew shows through a panel that is not
// opaque, whether text, a line or a shape, but not through an opaque one, and not where the
// window below drew only its own background.
TEST(TextBoxes, AWindowBelowShowsThroughAPanelAboveThatIsNotOpaque) {
  struct Case {
    const char* what;
    std::function<void(ImDrawList*)> below;
    ImU32 panel;
    bool fault;
  };
  // The panel covers x 100 to 420 and y 80 to 180. The ruler, line and slider all pass under it
  // but miss its own text, which starts at y 130: the slider ends at 122 and the line runs at 150.
  const auto ruler = [](ImDrawList* dl) { text_at(dl, 130, 100, "0:05"); };
  const auto line = [](ImDrawList* dl) { dl->AddLine({40, 150}, {400, 150}, kOther, 1); };
  const auto slider = [](ImDrawList* dl) { dl->AddRectFilled({200, 110}, {240, 122}, kOther, 4); };
  const auto backdrop = [](ImDrawList* dl) { dl->AddRectFilled({0, 0}, {600, 400}, kBox); };
  // Fills the same rectangle as the backdrop, yet is expected to count as showing through: a
  // picture is content, a plain fill of that size is background.
  const auto picture = [](ImDrawList* dl) { dl->AddImage(ImTextureID(std::intptr_t{7}), {0, 0}, {600, 400}); };
  const Case cases[] = {
      {"ruler text under a panel at nine tenths", ruler, IM_COL32(21, 22, 26, 230), true},
      {"a line across a popover", line, IM_COL32(21, 22, 26, 230), true},
      {"a slider's thumb", slider, IM_COL32(21, 22, 26, 230), true},
      {"ruler text under an opaque panel", ruler, IM_COL32(21, 22, 26, 255), false},
      {"a picture behind it", picture, IM_COL32(21, 22, 26, 230), true},
      {"a window's own background", backdrop, IM_COL32(21, 22, 26, 230), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KitFrames f;
    f.body = [&](ui::Context&) {
      // Must come before Begin: the current draw list is still that of the window below, while the
      // same call after Begin returns the panel's.
      c.below(ImGui::GetWindowDrawList());
      ImGui::SetNextWindowPos(ImVec2(100, 80));
      ImGui::SetNextWindowSize(ImVec2(320, 100));
      // Begin paints the background with the colour set at that moment, so the push has to precede
      // it and the pop can follow at once.
      ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(c.panel));
      ImGui::Begin("##panel-above", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      ImGui::PopStyleColor();
      text_at(ImGui::GetWindowDrawList(), 120, 130, "Keep this recording?");
      ImGui::End();
    };
    f.frame();
    f.frame();
    const std::vector<TextCrossing> found = text_crossings();
    // Looks for this one kind of fault only, so another kind found in the same frame does not
    // decide the case.
    const bool through = std::any_of(found.begin(), found.end(), [](const TextCrossing& x) { return x.fault == TextFault::ShowsThrough; });
    EXPECT_EQ(through, c.fault) << text_keeps_to_its_boxes().message();
  }
}

}  // namespace
}  // namespace vorelle::testing
