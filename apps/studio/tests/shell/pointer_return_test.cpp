// A click where the pointer rests when the window comes back under it: the program's runner in
// a window of the X display, the window hidden and shown again by the window system while the
// pointer stays put, then xdotool pressing without a move. The window system reports the
// return with no move (the pointer is where it left), as when a bar appears, is reshaped or is
// shown again under a resting pointer.
#include "scoped_env.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "ui/runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vorelle::ui {
namespace {

using namespace std::chrono_literals;

TEST(PointerReturn, AClickWhereThePointerCameBackReachesTheWidget) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  static constexpr Rect kButton{{100, 100}, {200, 160}};

  struct Seen {
    bool pointer_arrived = false;
    int clicks = 0;
  } seen;
  struct Drive : AppHooks {
    std::uintptr_t window = 0;
    Seen* seen = nullptr;
    std::jthread driver;
    std::atomic<bool> pointer_on_button{false}, done{false};
    std::atomic<int> clicks{0}, frames{0};
    void update(Context& ctx) override {
      ++frames;
      if (ctx.interaction().interact(1, kButton).clicked) ++clicks;
      const auto p = ctx.interaction().pointer();
      pointer_on_button = p && kButton.contains(*p);
      // Frames keep running, as a loaded machine's slow ones do between the events.
      std::this_thread::sleep_for(20ms);
      ctx.request_repaint();
      if (frames == 5) driver = std::jthread([this] { drive(); });
      if (done) ctx.send(cmd::Close{});
    }
    bool wait_for(const std::atomic<bool>& flag, bool value) {
      return vorelle::testing::eventually([&] { return flag == value; }, 60s);
    }
    void settle() {
      const int from = frames;
      vorelle::testing::eventually([&] { return frames >= from + 5; }, 60s);
    }
    void drive() {
      const std::string id = std::to_string(window);
      vorelle::testing::xdotool({"mousemove", "--window", id, "150", "130"});
      seen->pointer_arrived = wait_for(pointer_on_button, true);
      if (seen->pointer_arrived) {
        vorelle::testing::xdotool({"windowunmap", "--sync", id});
        wait_for(pointer_on_button, false);
        vorelle::testing::xdotool({"windowmap", "--sync", id});
        settle();
        vorelle::testing::xdotool({"mousedown", "1", "sleep", "0.2", "mouseup", "1"});
        vorelle::testing::eventually([&] { return clicks > 0; }, 10s);
      }
      seen->clicks = clicks;
      done = true;
    }
  };
  NativeOptions opts;
  opts.title = "pointer";
  opts.inner_size = {400, 300};
  auto failure = run_native(opts, [&](CreationContext& cc) -> std::unique_ptr<AppHooks> {
    auto d = std::make_unique<Drive>();
    d->window = cc.native_window.value_or(0);
    d->seen = &seen;
    return d;
  });
  ASSERT_FALSE(failure) << failure.value_or("");
  ASSERT_TRUE(seen.pointer_arrived);
  EXPECT_EQ(seen.clicks, 1);
}

}  // namespace
}  // namespace vorelle::ui
