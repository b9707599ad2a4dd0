#include "x11_window_move.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "x11_calls.h"

namespace vl_platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a window manager and the window get to answer a request, and how long a changed
// size must hold to count as the last one (a window may adjust what it was given).
constexpr milliseconds kAnswerLimit{3000};
constexpr milliseconds kSettled{150};
constexpr milliseconds kPoll{10};

std::optional<PixelRect> area_of(Display* dpy, Window w) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, w, &attrs)) return std::nullopt;
  return own_area(dpy, w, attrs);
}

bool supports(Display* dpy, Window root, const char* hint) {
  const Atom wanted = XInternAtom(dpy, hint, False);
  const std::vector<unsigned long> listed = get_longs(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False), XA_ATOM);
  return std::find(listed.begin(), listed.end(), wanted) != listed.end();
}

// How far the window manager's frame reaches left of and above the window's own area `own`: as
// _NET_FRAME_EXTENTS says, else as its frame window lies. Nothing without a frame.
struct FrameOffset {
  long left = 0, top = 0;
};
FrameOffset frame_offset(Display* dpy, Window w, const PixelRect& own) {
  const std::vector<unsigned long> e = get_longs(dpy, w, XInternAtom(dpy, "_NET_FRAME_EXTENTS", False), XA_CARDINAL);
  if (e.size() >= 4) return {long(e[0]), long(e[2])};  // left, right, top, bottom
  const std::optional<Window> frame = frame_of(dpy, w);
  XWindowAttributes f;
  if (!frame || *frame == w || !XGetWindowAttributes(dpy, *frame, &f)) return {};
  return {own.x - f.x, own.y - f.y};
}

// The frame's top-left corner goes where the window's own area then lands on `area`: north-west
// gravity, which every window manager takes the same way. One that reads _NET_MOVERESIZE_WINDOW
// is told the gravity outright, whatever the window's own hints say.
void ask(Display* dpy, Window w, const XWindowAttributes& attrs, const PixelRect& own, PixelRect area) {
  const int b = attrs.border_width;
  const unsigned width = unsigned(std::max(1, area.width - 2 * b)), height = unsigned(std::max(1, area.height - 2 * b));
  const FrameOffset frame = frame_offset(dpy, w, own);
  const long x = area.x - frame.left, y = area.y - frame.top;
  if (!supports(dpy, attrs.root, "_NET_MOVERESIZE_WINDOW")) {
    XMoveResizeWindow(dpy, w, int(x), int(y), width, height);
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "_NET_MOVERESIZE_WINDOW", False);
  e.xclient.format = 32;
  // x, y, width and height given; the request comes from a pager-like tool, not the window.
  constexpr long kGiven = (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11), kFromTool = 2L << 12;
  e.xclient.data.l[0] = NorthWestGravity | kGiven | kFromTool;
  e.xclient.data.l[1] = x;
  e.xclient.data.l[2] = y;
  e.xclient.data.l[3] = long(width);
  e.xclient.data.l[4] = long(height);
  XSendEvent(dpy, attrs.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

std::optional<PixelRect> move_resize_window(Display* dpy, Window w, PixelRect area) {
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  PixelRect before;
  {
    ErrorTrap trap(dpy);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs) || trap.failed()) return std::nullopt;
    if (2 * attrs.border_width >= std::min(area.width, area.height)) return std::nullopt;
    before = own_area(dpy, w, attrs);
    ask(dpy, w, attrs, before, area);
    if (trap.failed()) return std::nullopt;
  }
  // The window manager answers in its own time, and may give a nearby size (resize steps): the
  // bounds count once they are those asked for, or once a change has held for a while.
  std::optional<PixelRect> now = before, last_change;
  Clock::time_point changed_at{};
  const auto until = Clock::now() + kAnswerLimit;
  while (Clock::now() < until) {
    {
      ErrorTrap trap(dpy);
      now = area_of(dpy, w);
      if (trap.failed() || !now) return std::nullopt;
    }
    if (*now == area) return now;
    if (*now != before) {
      if (!last_change || *last_change != *now) {
        last_change = now;
        changed_at = Clock::now();
      } else if (Clock::now() - changed_at >= kSettled) {
        return now;
      }
    }
    std::this_thread::sleep_for(kPoll);
  }
  return now;
}

}  // namespace vl_platform::x11
