// A watched window of ours destroyed by another program is the display's loss as soon as our
// connection reads of it, though nothing asks about the window: a program at rest asks nothing.
// The loss is process-wide and lasts, so it is taken in a process of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "vl_platform/display_loss.h"
#include "death_test_display.h"

namespace vl_platform {
namespace {

using namespace std::chrono_literals;

Window structure_window(Display* dpy) {
  const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 40, 30, 0, 0, 0);
  XSelectInput(dpy, w, StructureNotifyMask);
  XMapWindow(dpy, w);
  return w;
}

// Reads the connection's events, as the window system's wait does, until the destruction of
// `w` comes through.
void read_until_destroyed(Display* dpy, Window w) {
  for (;;) {
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == DestroyNotify && e.xdestroywindow.window == w) return;
  }
}

TEST(OwnWindowWatch, AWatchedWindowDestroyedByAnotherProgramIsTheDisplaysLoss) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        XvfbServer server("320x240x24");
        end_without_xvfb(server);
        Display* ours = XOpenDisplay(server.name().c_str());
        Display* other = XOpenDisplay(server.name().c_str());
        survive_display_loss(ours);
        std::promise<std::string> told;
        catch_display_loss([&](const std::string& what) { told.set_value(what); });
        const Window watched = structure_window(ours);
        const Window let_go = structure_window(ours);
        const Window unwatched = structure_window(ours);
        const OwnWindowWatch watch(ours, watched);
        OwnWindowWatch released(ours, let_go);
        XSync(ours, False);

        // None of these is the loss: a made-up destruction of the watched window, one we let go
        // of and destroyed ourselves, one we never watched destroyed by the other program.
        XEvent made_up{};
        made_up.xdestroywindow.type = DestroyNotify;
        made_up.xdestroywindow.event = watched;
        made_up.xdestroywindow.window = watched;
        XSendEvent(other, watched, False, StructureNotifyMask, &made_up);
        XSync(other, False);
        read_until_destroyed(ours, watched);
        released = OwnWindowWatch();
        XDestroyWindow(ours, let_go);
        read_until_destroyed(ours, let_go);
        XDestroyWindow(other, unwatched);
        XSync(other, False);
        read_until_destroyed(ours, unwatched);
        const bool lost_before = display_lost();

        XDestroyWindow(other, watched);
        XSync(other, False);
        read_until_destroyed(ours, watched);
        auto what = told.get_future();
        const std::string said = what.wait_for(10s) == std::future_status::ready ? what.get() : "nothing";
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", watched);
        std::fprintf(stderr, "lost before %d, lost %d, broke %d, told: %s, names it %d", lost_before, display_lost(),
                     display_connection_broke(), said.c_str(), said.ends_with(id));
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      "lost before 0, lost 1, broke 0, told: a window of the program's was destroyed under it: 0x[0-9a-f]+, names it 1");
}

}  // namespace
}  // namespace vl_platform
