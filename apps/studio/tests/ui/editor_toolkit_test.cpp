// The toolkit pieces the editor screen is built from: panels around the window, the modal
// shell, menus below a button and the text fields' focus rules.
#include "ui/headless.h"
#include "ui/modal.h"
#include "ui/panels.h"
#include "ui/popup_menu.h"
#include "ui/text_focus.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

namespace vorelle::ui {
namespace {

// Frames whose whole body a test supplies, at the top level of the frame.
struct TopLevel : AppHooks {
  explicit TopLevel(Vec2 size = {1280, 800}) : runner(size) {}
  std::function<void(Context&)> body;
  void update(Context& ctx) override {
    if (body) body(ctx);
  }
  void frame(std::vector<InputEvent> events = {}) { runner.frame(*this, std::move(events)); }
  void click(Vec2 at) {
    frame({ev::PointerMoved{at}});
    frame({ev::PointerMoved{at}});
    frame({ev::Button{0, true}});
    frame({ev::Button{0, false}});
  }
  HeadlessRunner runner;
};

constexpr PanelLook kLook{{20, 20, 20, 255}};

TEST(Panels, SidesTakeTheirStripsAndTheCentreTheRest) {
  TopLevel f;
  bool sidebar = true;
  Rect top, right, bottom, centre;
  f.body = [&](Context& ctx) {
    PanelLayout l(ctx);
    top = l.side({"top", Edge::Top, 56, 56, false, kLook}, nullptr, [](Rect) {});
    right = l.side({"right", Edge::Right, 430, 360, true, kLook}, &sidebar, [](Rect) {});
    bottom = l.side({"bottom", Edge::Bottom, std::max(200.f, l.remaining().height() / 4), 200, true, kLook}, nullptr,
                    [](Rect) {});
    centre = l.central("centre", kLook, [](Rect) {});
  };
  f.frame();
  EXPECT_EQ(top, (Rect{{0, 0}, {1280, 56}}));
  EXPECT_EQ(right, (Rect{{850, 56}, {1280, 800}}));
  EXPECT_FLOAT_EQ(bottom.height(), 200);  // a quarter of 744 is below the minimum
  EXPECT_EQ(centre, (Rect{{0, 56}, {850, 600}}));

  // Dragging the sidebar's edge: wider to the left, never below its minimum, and collapsed when
  // pulled far below it.
  auto drag_edge = [&](float by) {
    const float from = right.min.x, to_x = from + by;
    f.frame({ev::PointerMoved{{from, 300}}});
    f.frame({ev::PointerMoved{{from, 300}}});
    f.frame({ev::Button{0, true}});
    f.frame({ev::PointerMoved{{to_x, 300}}});
    f.frame({ev::Button{0, false}});
    f.frame();
  };
  drag_edge(-100);
  EXPECT_FLOAT_EQ(right.width(), 530);
  drag_edge(150);
  EXPECT_FLOAT_EQ(right.width(), 380);
  drag_edge(150);  // 230: held at 360
  EXPECT_FLOAT_EQ(right.width(), 360);
  EXPECT_TRUE(sidebar);
  drag_edge(280);  // 80, below half the minimum
  EXPECT_FALSE(sidebar);
}

TEST(Panels, AHiddenPanelSlidesOutAndLeavesTheRoom) {
  TopLevel f;
  bool shown = true;
  Rect centre;
  f.body = [&](Context& ctx) {
    PanelLayout l(ctx);
    l.side({"right", Edge::Right, 400, 360, true, kLook}, &shown, [](Rect) {});
    centre = l.central("centre", kLook, [](Rect) {});
  };
  f.frame();
  EXPECT_FLOAT_EQ(centre.width(), 880);
  shown = false;
  f.frame();
  EXPECT_GT(centre.width(), 880);  // on its way out
  EXPECT_LT(centre.width(), 1280);
  for (int i = 0; i < 20; ++i) f.frame();
  EXPECT_FLOAT_EQ(centre.width(), 1280);
}

TEST(Modal, TheBackdropOrEscapeAsksToCloseAClickInsideDoesNot) {
  TopLevel f({1000, 600});
  bool open = true;
  Rect frame_rect;
  f.body = [&](Context& ctx) {
    // A window below the modal, which the backdrop keeps from the pointer.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 600));
    ImGui::Begin("under", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::End();
    if (!open) return;
    Modal m(ctx, "##dialog", {{30, 30, 30, 255}, {80, 80, 80, 255}});
    if (m.visible()) {
      ImGui::Dummy(ImVec2(300, 100));
      frame_rect = m.content();
    }
    if (m.should_close()) open = false;
  };
  f.frame();
  f.frame();
  EXPECT_FLOAT_EQ(frame_rect.width(), 300);
  EXPECT_FLOAT_EQ(frame_rect.min.x, 350);  // centred
  EXPECT_FLOAT_EQ(frame_rect.min.y, 72 + 18);  // 12 % of 600, then the top margin
  f.click(frame_rect.center());
  EXPECT_TRUE(open);
  f.click({20, 580});
  EXPECT_FALSE(open);
  open = true;
  f.frame();
  f.frame({ev::Key{256, true}});
  EXPECT_FALSE(open);
  EXPECT_FLOAT_EQ(modal_top(100), 24);
  EXPECT_FLOAT_EQ(modal_top(2000), 120);
}

TEST(PopupMenu, TheButtonOpensAndClosesItARowClosesIt) {
  TopLevel f({600, 400});
  bool shown = false, choose = false;
  Rect menu_at;
  f.body = [&](Context& ctx) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 400));
    ImGui::Begin("bar", nullptr, ImGuiWindowFlags_NoDecoration);
    const Response b = ctx.interaction().interact(1, {{100, 20}, {180, 52}});
    shown = popup_below(1, b, 220, [&] {
      ImGui::Dummy(ImVec2(40, 40));
      menu_at = {{ImGui::GetWindowPos().x, ImGui::GetWindowPos().y},
                 {ImGui::GetWindowPos().x + ImGui::GetWindowWidth(), ImGui::GetWindowPos().y}};
      if (choose) close_menu();
    });
    ImGui::End();
  };
  f.click({140, 36});
  f.frame();
  ASSERT_TRUE(shown);
  EXPECT_EQ(menu_at.min, (Vec2{100, 52}));
  EXPECT_GE(menu_at.width(), 220);
  f.click({140, 36});  // its own button closes it, and does not open it again
  f.frame();
  EXPECT_FALSE(shown);
  f.click({140, 36});
  f.frame();
  EXPECT_TRUE(shown);
  f.click({400, 300});  // outside
  EXPECT_FALSE(shown);
  f.click({140, 36});
  choose = true;
  f.frame();
  f.frame();
  EXPECT_FALSE(shown);
}

TEST(TextFocus, EveryFrameHoldsTheFocusOnceLetsItGo) {
  for (const FocusRule rule : {FocusRule::EveryFrame, FocusRule::Once}) {
    SCOPED_TRACE(static_cast<int>(rule));
    TopLevel f({400, 200});
    bool focused = false;
    bool drawn = true;
    f.body = [&](Context& ctx) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(400, 200));
      ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
      static char buf[32] = "";
      if (drawn) {
        focus_text_field(ctx, rule, 77);
        ImGui::InputText("##f", buf, sizeof buf);
        focused = ImGui::IsItemActive();
      }
      ImGui::End();
    };
    f.frame();
    f.frame();
    EXPECT_TRUE(focused);
    f.frame({ev::PointerMoved{{300, 150}}});
    f.frame({ev::Button{0, true}});  // a click elsewhere takes the focus away
    f.frame({ev::Button{0, false}});
    f.frame();
    EXPECT_EQ(focused, rule == FocusRule::EveryFrame);
    drawn = false;  // a field that appears anew takes the focus again
    f.frame();
    drawn = true;
    f.frame();
    f.frame();
    EXPECT_TRUE(focused);
  }
}

}  // namespace
}  // namespace vorelle::ui
