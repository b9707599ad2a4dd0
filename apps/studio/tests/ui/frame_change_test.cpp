// The loop's one rule for frames: after input, and after any frame that changed what is on
// screen or asked the window for something, it draws again until a frame changes nothing; then
// it waits. What a click opens (a pop-up the toolkit measures in one frame and draws in the next)
// is drawn with the pointer at rest, and a window left alone draws nothing.
#include "support/frame_loop.h"
#include "ui/headless.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace vorelle::ui {
namespace {

using namespace std::chrono_literals;

// A button that opens a menu, a counter that climbs for a few frames once started, and a window
// size asked for once.
struct Opener : AppHooks {
  bool popup_drawn = false;  // in the last frame, the menu was drawn (not only measured)
  int climb_to = 0, climbed = 0;
  bool ask_size = false;
  void update(Context& ctx) override {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({300, 200});
    ImGui::Begin("main", nullptr, ImGuiWindowFlags_NoDecoration);
    if (ImGui::Button("Open", {100, 30})) ImGui::OpenPopup("menu");
    popup_drawn = false;
    if (ImGui::BeginPopup("menu")) {
      ImGui::TextUnformatted("First item");
      ImGui::TextUnformatted("Second item");
      popup_drawn = !ImGui::GetCurrentWindow()->Hidden;
      ImGui::EndPopup();
    }
    if (climbed < climb_to) ++climbed;
    ImGui::Text("climbed %d", climbed);
    ImGui::End();
    if (std::exchange(ask_size, false)) ctx.send(cmd::Resize{{640, 480}});
  }
};

struct Loop {
  HeadlessRunner runner{{640, 400}};
  Opener app;
  int frames = 0;
  support::FrameLoop loop{runner, app, [this] { draw(); }};
  void draw(std::vector<InputEvent> events = {}) {
    runner.frame(app, std::move(events));
    ++frames;
  }
  // Draws what the loop wants until it has waited a while without drawing.
  void settle() { ASSERT_TRUE(loop.settles(300ms, 30s)) << "the loop never stops drawing"; }
};

TEST(FrameChange, AMenuOpenedByAClickIsDrawnWithThePointerAtRest) {
  Loop l;
  l.settle();
  l.draw({ev::PointerMoved{{50, 25}}});
  l.settle();
  // Presses are held over a frame, as a person's are.
  l.draw({ev::Button{0, true}});
  l.draw({ev::Button{0, false}});
  l.settle();
  EXPECT_TRUE(l.app.popup_drawn) << "the menu was opened but the loop stopped before drawing it";

  // Left alone with the menu on screen, nothing draws.
  l.frames = 0;
  EXPECT_EQ(l.loop.until([] { return false; }, 500ms).frames, 0);
}

TEST(FrameChange, FramesThatChangeTheScreenOrAskTheWindowAreFollowedUntilNothingChanges) {
  Loop l;
  l.settle();
  EXPECT_EQ(l.loop.until([] { return false; }, 500ms).frames, 0) << "frames drawn by a window left alone";

  // A frame asked for by a worker starts something that shows over the next frames.
  l.app.climb_to = 6;
  l.runner.signal()->request();
  l.settle();
  EXPECT_EQ(l.app.climbed, 6) << "the loop stopped while each frame still drew something new";

  // A frame that asks the window for a size is followed by one that draws at it.
  l.app.ask_size = true;
  l.frames = 0;
  l.runner.signal()->request();
  l.settle();
  EXPECT_EQ(l.runner.window().sent<cmd::Resize>().size(), 1u);
  EXPECT_GE(l.frames, 2) << "the window's new size was never drawn";
}

}  // namespace
}  // namespace vorelle::ui
