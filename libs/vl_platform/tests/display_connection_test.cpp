// The loss of the display is process-wide and lasts, so it is taken in a process of its own.
#include <gtest/gtest.h>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "vl_platform/display_loss.h"
#include "death_test_display.h"

namespace vl_platform {
namespace {

using namespace std::chrono_literals;

// Asks the server for something over the connection's XCB side, as the GL driver does in a
// frame, until the reply says that the server is gone.
bool xcb_side_finds_the_break(Display* dpy) {
  xcb_connection_t* c = XGetXCBConnection(dpy);
  for (int i = 0; i < 1000 && !xcb_connection_has_error(c); ++i) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::this_thread::sleep_for(10ms);
  }
  return xcb_connection_has_error(c) != 0;
}

// Xlib would learn of that break only at its next call, after the driver's swap on the broken
// connection, which never returns: the check before a swap tells it as the display's loss.
TEST(DisplayConnection, ABreakFoundOnItsXcbSideIsTheDisplaysLoss) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        XvfbServer server("320x240x24");
        end_without_xvfb(server);
        Display* dpy = XOpenDisplay(server.name().c_str());
        survive_display_loss(dpy);
        std::promise<std::string> told;
        catch_display_loss([&](const std::string& what) { told.set_value(what); });
        const bool before = display_connection_works(dpy);
        ::kill(-server.pid(), SIGKILL);  // with the helpers it runs
        const bool found = xcb_side_finds_the_break(dpy);
        const bool lost_before_the_check = display_lost();
        const bool after = display_connection_works(dpy);
        auto what = told.get_future();
        const std::string said = what.wait_for(10s) == std::future_status::ready ? what.get() : "nothing";
        std::fprintf(stderr, "found %d, lost before the check %d, works before %d, after %d, broke %d, told: %s", found,
                     lost_before_the_check, before, after, display_connection_broke(), said.c_str());
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      "found 1, lost before the check 0, works before 1, after 0, broke 1, told: the connection to the X server "
      ":[0-9]+ broke");
}

// The driver's requests take the socket from Xlib, which leaves itself no room for a request
// until it takes the socket back: a broken connection never gives it back, and the first request
// that followed (one of those a window manager's queued moves make) found no room and crashed.
// The requests after a loss stay in the buffer: a few hundred fit.
TEST(DisplayConnection, ABreakWhileTheXcbSideHeldTheSocketLeavesRoomForLaterRequests) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        XvfbServer server("320x240x24");
        end_without_xvfb(server);
        Display* dpy = XOpenDisplay(server.name().c_str());
        survive_display_loss(dpy);
        const Window root = DefaultRootWindow(dpy);
        XSync(dpy, False);
        ::kill(-server.pid(), SIGKILL);
        const bool found = xcb_side_finds_the_break(dpy);
        int asked = 0;
        for (; asked < 200; ++asked) {
          int x = 0;
          int y = 0;
          Window child = None;
          XTranslateCoordinates(dpy, root, root, 0, 0, &x, &y, &child);
        }
        std::fprintf(stderr, "found %d, asked %d, broke %d", found, asked, display_connection_broke());
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "found 1, asked 200, broke 1");
}

// Opens a connection, ends its server and closes it as the program does; says whether it found
// the break. Its own frame, wiped after it returns, so that no copy of the pointer stays there.
[[gnu::noinline]] bool close_after_a_break(XvfbServer& server) {
  void* display = open_surviving_display(server.name().c_str());
  ::kill(-server.pid(), SIGKILL);
  const bool found = xcb_side_finds_the_break(static_cast<Display*>(display));
  close_surviving_display(display);
  return found;
}
[[gnu::noinline]] void wipe_the_stack() {
  volatile char used[64 * 1024];
  for (auto& c : used) c = 0;
}

// A connection whose server ended is left open for the rest of the process (closing it crashes).
// The process ends through exit(), so that a build with a leak check runs it: the connection's
// memory must still be held, not taken for lost.
TEST(DisplayConnection, AConnectionLeftOpenAfterABreakIsStillHeldAtTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        XvfbServer server("320x240x24");
        end_without_xvfb(server);
        const bool found = close_after_a_break(server);
        wipe_the_stack();
        std::fprintf(stderr, "found %d", found);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "found 1");
}

}  // namespace
}  // namespace vl_platform
