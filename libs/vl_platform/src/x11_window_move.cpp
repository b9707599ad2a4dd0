#include "x11_window_move.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "size_hints.h"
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

// The sizes `w`'s WM_NORMAL_HINTS allow, with the defaults the hints leave to the reader: a
// missing base is the minimum, a missing minimum the base.
struct SizeSteps {
  SideSteps width, height;
};
SizeSteps size_steps_of(Display* dpy, Window w) {
  XSizeHints h{};
  long given = 0;
  if (!XGetWMNormalHints(dpy, w, &h, &given)) return {};
  SizeSteps s;
  const auto side = [given](int base, int min, int max, int step) {
    SideSteps out;
    if (given & PBaseSize) out.base = base;
    else if (given & PMinSize) out.base = min;
    if (given & PMinSize) out.min = min;
    else if (given & PBaseSize) out.min = base;
    if ((given & PMaxSize) && max > 0) out.max = max;
    if (given & PResizeInc) out.step = step;
    return out;
  };
  s.width = side(h.base_width, h.min_width, h.max_width, h.width_inc);
  s.height = side(h.base_height, h.min_height, h.max_height, h.height_inc);
  return s;
}

// The frame's top-left corner goes where the window's own area then lands on `area`: north-west
// gravity, which every window manager takes the same way. One that reads _NET_MOVERESIZE_WINDOW
// is told the gravity outright, whatever the window's own hints say. Without a window manager
// the window is placed by the outer corner of its X border.
void ask(Display* dpy, Window w, const XWindowAttributes& attrs, const PixelRect& own, PixelRect area, bool managed) {
  const unsigned width = unsigned(area.width), height = unsigned(area.height);
  if (!managed) {
    XMoveResizeWindow(dpy, w, area.x - attrs.border_width, area.y - attrs.border_width, width, height);
    return;
  }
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
  const bool managed = window_manager_runs(dpy, DefaultRootWindow(dpy));
  PixelRect before;
  {
    ErrorTrap trap(dpy);
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs) || trap.failed()) return std::nullopt;
    before = own_area(dpy, w, attrs);
    // A window manager keeps the window to the sizes its hints allow; without one, so do we.
    if (!managed) {
      const SizeSteps steps = size_steps_of(dpy, w);
      area.width = allowed_length(steps.width, area.width);
      area.height = allowed_length(steps.height, area.height);
    }
    ask(dpy, w, attrs, before, area, managed);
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
