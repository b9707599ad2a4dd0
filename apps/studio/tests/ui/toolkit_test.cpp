// The toolkit layer: interaction rules, input feeding, repaint wake-ups, dialogs.
#include "support/xvfb.h"
#include "ui/dialogs.h"
#include "ui/frame_waiter.h"
#include "ui/headless.h"
#include "ui/hit_index.h"
#include "ui/interact.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

namespace vorelle::ui {
namespace {

struct Pointer {
  Vec2 at;
  bool down = false, pressed = false, released = false;
};

void frame(Interaction& in, Pointer p) { in.begin_frame(p.at, true, p.down, p.pressed, p.released, 6); }

TEST(Interaction, TheLastDrawnWidgetGetsTheHover) {
  Interaction in;
  const Rect below{{0, 0}, {100, 100}}, above{{50, 50}, {150, 150}};
  frame(in, {{60, 60}});
  in.interact(1, below);
  in.interact(2, above);
  in.end_frame();
  frame(in, {{60, 60}});
  EXPECT_FALSE(in.interact(1, below).hovered);
  EXPECT_TRUE(in.interact(2, above).hovered);
  EXPECT_TRUE(in.wants_hand_cursor());
  in.end_frame();
  frame(in, {{20, 20}});  // only the lower one is under the pointer
  EXPECT_TRUE(in.interact(1, below).hovered);
  EXPECT_FALSE(in.interact(2, above).hovered);
}

TEST(Interaction, NoClickAfterADrag) {
  const Rect r{{0, 0}, {100, 100}};
  struct Case {
    Vec2 release_at;
    bool clicked;
  };
  for (const Case& c : {Case{{12, 10}, true}, Case{{40, 10}, false}}) {
    SCOPED_TRACE(c.release_at.x);
    Interaction in;
    frame(in, {{10, 10}});
    in.interact(7, r);
    in.end_frame();
    frame(in, {{10, 10}, true, true});
    EXPECT_TRUE(in.interact(7, r).pressed);
    in.end_frame();
    frame(in, {c.release_at, true});
    const Response moving = in.interact(7, r);
    EXPECT_EQ(moving.drag_started, !c.clicked);
    in.end_frame();
    frame(in, {c.release_at, false, false, true});
    EXPECT_EQ(in.interact(7, r).clicked, c.clicked);
    in.end_frame();
  }
}

// Hits kept in an index stand in their place of the drawing order: the hover is the one the
// same widgets interacted one by one would get, over rows of overlapping, nested, empty and
// NaN rectangles.
TEST(Interaction, KeptHitsHoverAsTheWidgetsTheyStandFor) {
  const float nan = std::nanf("");
  std::vector<Rect> rects;
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>(i * 13 % 170), w = static_cast<float>(6 + i * 7 % 45);
    const float y = i % 3 == 0 ? 0.0f : 20.0f;
    rects.push_back({{x, y}, {x + w, y + 30}});
  }
  rects.push_back({{0, 0}, {400, 60}});   // wide, drawn late: on top of every earlier one
  rects.push_back({{90, 10}, {90, 40}});  // empty
  rects.push_back({{nan, 0}, {100, 40}});
  rects.push_back({{95, 5}, {99, 9}});    // inside the wide one, drawn after it
  const Rect before{{-10, -10}, {500, 100}}, after{{150, 25}, {160, 35}};
  auto index = std::make_shared<HitIndex>();
  for (std::uint32_t i = 0; i < rects.size(); ++i) index->add(100 + i, rects[i], i);
  index->seal();

  for (float y : {-1.0f, 0.0f, 5.0f, 19.5f, 20.0f, 29.9f, 30.0f, 45.0f, 49.99f, 59.9f, 60.0f}) {
    for (float x = -12; x <= 420; x += 0.75f) {
      SCOPED_TRACE(::testing::Message() << x << ", " << y);
      Interaction one_by_one, kept;
      for (Interaction* in : {&one_by_one, &kept}) frame(*in, {{x, y}});
      one_by_one.interact(1, before);
      for (std::uint32_t i = 0; i < rects.size(); ++i) one_by_one.interact(100 + i, rects[i]);
      one_by_one.interact(2, after);
      kept.interact(1, before);
      kept.keep_hits(index);
      kept.interact(2, after);
      for (Interaction* in : {&one_by_one, &kept}) {
        in->end_frame();
        frame(*in, {{x, y}});
      }
      ASSERT_EQ(kept.hover_winner(), one_by_one.hover_winner());
      // The items under the pointer are those of the rectangles containing it.
      std::vector<std::uint32_t> items, expected;
      index->items_at(Vec2{x, y}, std::nullopt, items);
      for (std::uint32_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains({x, y})) expected.push_back(i);
      ASSERT_EQ(items, expected);
    }
  }
  // The held widget's item comes with them, once; an unknown pointer finds only it.
  std::vector<std::uint32_t> items;
  index->items_at(Vec2{95.5f, 6}, 100 + 3, items);
  EXPECT_EQ(items, (std::vector<std::uint32_t>{3, 6, 18, 33, 40, 43}));
  index->items_at(Vec2{95.5f, 6}, 100 + 6, items);
  EXPECT_EQ(items, (std::vector<std::uint32_t>{6, 18, 33, 40, 43}));
  index->items_at(std::nullopt, 100 + 43, items);
  EXPECT_EQ(items, (std::vector<std::uint32_t>{43}));
  index->items_at(std::nullopt, std::nullopt, items);
  EXPECT_TRUE(items.empty());
}

TEST(InputFeeder, APressAndReleaseInOneFrameSpanTwoFrames) {
  HeadlessRunner runner;  // a toolkit context for the input state
  ImGuiIO& io = ImGui::GetIO();
  InputFeeder feeder;
  feeder.feed(io, {ev::PointerMoved{{5, 6}}, ev::Button{0, true}, ev::Button{0, false}, ev::Key{key::Escape, true}});
  EXPECT_TRUE(io.MouseDown[0]);
  EXPECT_EQ(io.MousePos.x, 5);
  EXPECT_FALSE(io.KeysDown[key::Escape]);  // after the release, in order
  EXPECT_TRUE(feeder.has_pending());
  feeder.feed(io, {});
  EXPECT_FALSE(io.MouseDown[0]);
  EXPECT_TRUE(io.KeysDown[key::Escape]);
  EXPECT_FALSE(feeder.has_pending());
}

TEST(InputFeeder, AMoveAfterAPressWaitsSoThePressKeepsItsPlace) {
  HeadlessRunner runner;
  ImGuiIO& io = ImGui::GetIO();
  InputFeeder feeder;
  feeder.feed(io, {ev::PointerMoved{{300, 200}}, ev::Button{0, true}, ev::PointerMoved{{400, 275}}});
  EXPECT_TRUE(io.MouseDown[0]);
  EXPECT_EQ(io.MousePos.x, 300);
  feeder.feed(io, {ev::PointerMoved{{700, 500}}, ev::Button{0, false}});
  EXPECT_EQ(io.MousePos.x, 700);  // the moves and the release of a slow frame: held there first,
  EXPECT_TRUE(io.MouseDown[0]);   // so the dragged widget follows them
  feeder.feed(io, {});
  EXPECT_EQ(io.MousePos.x, 700);  // then released where they ended
  EXPECT_FALSE(io.MouseDown[0]);
  EXPECT_FALSE(feeder.has_pending());
}

class CountingApp : public AppHooks {
 public:
  void update(Context& ctx) override {
    first = ctx.consume_key(key::Escape);
    second = ctx.key_pressed(key::Escape);
  }
  bool first = false, second = false;
};

TEST(Context, AConsumedKeyIsGoneForLaterCallers) {
  HeadlessRunner runner;
  CountingApp app;
  runner.frame(app, {ev::Key{key::Escape, true}});
  EXPECT_TRUE(app.first);
  EXPECT_FALSE(app.second);
}

TEST(Context, CloseCommandClosesAfterTheNextFrame) {
  HeadlessRunner runner;
  CountingApp app;
  runner.context().send(cmd::Close{});
  EXPECT_TRUE(runner.context().repaint_signal()->take_deadline());
  EXPECT_TRUE(runner.frame(app));
  EXPECT_FALSE(runner.frame(app));
}

TEST(Repaint, AWorkersRequestWakesAWaitingFrameLoop) {
  if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
  ASSERT_TRUE(glfwInit());
  RepaintSignal signal([] { glfwPostEmptyEvent(); });
  FrameWaiter waiter(signal, {[] { glfwWaitEvents(); }, [](double s) { glfwWaitEventsTimeout(s); },
                              [] { glfwPollEvents(); }});
  waiter.wait_for_frame();  // the first frame is always wanted
  const auto start = Clock::now();
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    signal.request();
  });
  waiter.wait_for_frame();  // sleeps in the window system until the worker's request
  const auto waited = Clock::now() - start;
  worker.join();
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(10));
  // A delayed request wakes it by itself.
  signal.request_after(std::chrono::milliseconds(100));
  const auto t0 = Clock::now();
  waiter.wait_for_frame();
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(90));
  glfwTerminate();
}

// The watch looks while the waiter sleeps, at its own pace, and draws nothing until a look finds
// a change; a repaint's deadline still ends the wait on time, whatever the watch's pace.
TEST(Repaint, TheWatchLooksBetweenFramesAndOnlyAChangeEndsTheWait) {
  using std::chrono::milliseconds;
  RepaintSignal signal;
  int endless_waits = 0;
  std::vector<double> asked;  // the timeouts of the waits, in seconds
  const FrameWaiter::WaitFns fns{[&] { ++endless_waits; },
                                 [&](double s) {
                                   asked.push_back(s);
                                   std::this_thread::sleep_for(std::chrono::duration<double>(std::min(s, 0.05)));
                                 },
                                 [] {}};
  int looks = 0;
  FrameWaiter waiter(signal, fns, {milliseconds(10), [&] {
                                     if (++looks == 5) signal.request();
                                   }});
  waiter.wait_for_frame();  // the first frame is always wanted
  EXPECT_EQ(looks, 0);
  waiter.wait_for_frame();
  EXPECT_EQ(looks, 5);
  EXPECT_EQ(endless_waits, 0) << "with a watch every wait ends by itself";

  int slow_looks = 0;
  FrameWaiter slow(signal, fns, {std::chrono::hours(1), [&] { ++slow_looks; }});
  slow.wait_for_frame();
  asked.clear();
  signal.request_after(milliseconds(20));
  slow.wait_for_frame();
  EXPECT_EQ(slow_looks, 0);
  ASSERT_FALSE(asked.empty());
  EXPECT_LE(*std::max_element(asked.begin(), asked.end()), 0.021) << "the deadline, not the next look, ends the wait";
}

TEST(Dialogs, ZenityArgumentsAndTheScriptedDouble) {
  EXPECT_EQ(ZenityDialogs::arguments({DialogRequest::Kind::PickFolder, "Open a project", {}, {}, {}}),
            (std::vector<std::string>{"--file-selection", "--title=Open a project", "--directory"}));
  EXPECT_EQ(ZenityDialogs::arguments({DialogRequest::Kind::PickFolder, "P", {}, std::filesystem::path("/home/u/P"), {}}),
            (std::vector<std::string>{"--file-selection", "--title=P", "--directory", "--filename=/home/u/P/"}));
  EXPECT_EQ(ZenityDialogs::arguments({DialogRequest::Kind::OpenFile, "Video", {{"Videos", {"mp4", "mov"}}}, {}, {}}),
            (std::vector<std::string>{"--file-selection", "--title=Video", "--file-filter=Videos | *.mp4 *.mov"}));
  // A save dialog proposes its name, inside the start folder when one is given.
  EXPECT_EQ(ZenityDialogs::arguments({DialogRequest::Kind::SaveFile, "Export", {{"SubRip", {"srt"}}, {"WebVTT", {"vtt"}}},
                                      {}, "My talk.srt"}),
            (std::vector<std::string>{"--file-selection", "--title=Export", "--save", "--filename=My talk.srt",
                                      "--file-filter=SubRip | *.srt", "--file-filter=WebVTT | *.vtt"}));
  EXPECT_EQ(ZenityDialogs::arguments({DialogRequest::Kind::SaveFile, "E", {}, std::filesystem::path("/home/u"), "a.srt"}),
            (std::vector<std::string>{"--file-selection", "--title=E", "--save", "--filename=/home/u/a.srt"}));
  ScriptedDialogs d;
  d.answers = {std::filesystem::path("/a"), std::nullopt};
  EXPECT_EQ(d.ask({}), std::filesystem::path("/a"));
  EXPECT_EQ(d.ask({}), std::nullopt);
  EXPECT_EQ(d.ask({}), std::nullopt);
  EXPECT_EQ(d.asked.size(), 3u);
}

}  // namespace
}  // namespace vorelle::ui
