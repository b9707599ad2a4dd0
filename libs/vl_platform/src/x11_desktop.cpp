// The desktop of an X server: XRandR monitors (the whole screen as one monitor without them),
// the window manager's client list (the root's children without a window manager), window
// processes from _NET_WM_PID or the X-Resource extension, and screen pixels from XGetImage.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "vl_platform/desktop.h"
#include "x11_calls.h"
#include "x11_window_move.h"

namespace vl_platform {
namespace {

using x11::ErrorTrap;
using x11::get_longs;
using x11::get_property;
using x11::Property;

std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

class X11Desktop : public Desktop {
 public:
  explicit X11Desktop(Display* dpy) : dpy_(dpy), root_(DefaultRootWindow(dpy)) {}
  ~X11Desktop() override { x11::close_display(dpy_); }

  std::vector<MonitorDesc> monitors() const override {
    std::vector<MonitorDesc> out = randr_monitors();
    if (!out.empty()) return out;
    const int screen = DefaultScreen(dpy_);
    MonitorDesc whole;
    whole.name = "screen";
    whole.bounds = {0, 0, DisplayWidth(dpy_, screen), DisplayHeight(dpy_, screen)};
    whole.primary = true;
    return {whole};
  }

  std::vector<TopLevelWindow> windows() const override {
    ErrorTrap trap(dpy_);
    std::vector<TopLevelWindow> out;
    for (Window w : client_list()) {
      XWindowAttributes attrs;
      if (!XGetWindowAttributes(dpy_, w, &attrs)) continue;
      TopLevelWindow t;
      t.handle = w;
      t.minimized = is_minimized(w);
      // Unmapped windows are hidden helpers (without a window manager the root's children
      // include them all); a minimised window is unmapped but still listed.
      if (attrs.map_state != IsViewable && !t.minimized) continue;
      t.title = title(w);
      t.pid = pid_of(w);
      t.bounds = x11::own_area(dpy_, w, attrs);
      t.tool_window = attrs.override_redirect || is_tool_type(w);
      Window owner = 0;
      t.owned = XGetTransientForHint(dpy_, w, &owner) && owner != 0 && owner != root_;
      out.push_back(std::move(t));
    }
    return out;
  }

  std::optional<vl::RgbaImage> capture(PixelRect area) const override {
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    ErrorTrap trap(dpy_);
    XImage* image = XGetImage(dpy_, root_, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (trap.failed() || !image) {
      if (image) XDestroyImage(image);
      return std::nullopt;
    }
    vl::RgbaImage out{static_cast<std::uint32_t>(area.width), static_cast<std::uint32_t>(area.height), {}};
    out.pixels.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4);
    const int rs = shift_of(image->red_mask), gs = shift_of(image->green_mask), bs = shift_of(image->blue_mask);
    const bool fast = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    std::uint8_t* dst = out.pixels.data();
    for (int y = 0; y < area.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint8_t*>(image->data) + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
      for (int x = 0; x < area.width; ++x) {
        unsigned long pixel;
        if (fast) {
          std::uint32_t v;
          std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
          pixel = v;
        } else {
          pixel = XGetPixel(image, x, y);
        }
        *dst++ = static_cast<std::uint8_t>((pixel & image->red_mask) >> rs);
        *dst++ = static_cast<std::uint8_t>((pixel & image->green_mask) >> gs);
        *dst++ = static_cast<std::uint8_t>((pixel & image->blue_mask) >> bs);
        *dst++ = 255;
      }
    }
    XDestroyImage(image);
    return out;
  }

  std::optional<PixelRect> outer_bounds(std::uint64_t handle) const override {
    ErrorTrap trap(dpy_);
    const std::optional<Window> frame = x11::frame_of(dpy_, static_cast<Window>(handle));
    XWindowAttributes attrs;
    if (!frame || !XGetWindowAttributes(dpy_, *frame, &attrs) || trap.failed()) return std::nullopt;
    return PixelRect{attrs.x, attrs.y, attrs.width + 2 * attrs.border_width, attrs.height + 2 * attrs.border_width};
  }

  std::optional<PixelRect> move_resize(std::uint64_t handle, PixelRect area) override {
    return x11::move_resize_window(dpy_, static_cast<Window>(handle), area);
  }

  bool window_manager_runs() const override { return x11::window_manager_runs(dpy_, root_); }

  // Focus that falls back to the root once the window goes: the keyboard then follows the
  // pointer, as on a display nobody manages.
  bool give_keyboard(std::uint64_t handle) override {
    ErrorTrap trap(dpy_);
    XSetInputFocus(dpy_, static_cast<Window>(handle), RevertToPointerRoot, CurrentTime);
    return !trap.failed();
  }

  std::optional<std::pair<std::int32_t, std::int32_t>> pointer() const override {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy_, root_, &root, &child, &x, &y, &wx, &wy, &mask)) return std::nullopt;
    return std::pair<std::int32_t, std::int32_t>{x, y};
  }

 private:
  Atom atom(const char* name) const { return XInternAtom(dpy_, name, False); }

  static int shift_of(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  }

  std::vector<MonitorDesc> randr_monitors() const {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(dpy_, &event_base, &error_base) || !XRRQueryVersion(dpy_, &major, &minor)) return {};
    if (major < 1 || (major == 1 && minor < 5)) return {};
    ErrorTrap trap(dpy_);
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(dpy_, root_, True, &count);
    if (!list) return {};
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy_, root_);
    std::vector<MonitorDesc> out;
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& m = list[i];
      MonitorDesc d;
      if (char* name = XGetAtomName(dpy_, m.name)) {
        d.name = name;
        XFree(name);
      }
      d.bounds = {m.x, m.y, m.width, m.height};
      d.primary = m.primary != 0;
      if (m.mwidth > 0) d.dpi = m.width * 25.4 / m.mwidth;
      if (res && m.noutput > 0) d.refresh_rate = refresh_of(res, m.outputs[0]);
      out.push_back(std::move(d));
    }
    if (res) XRRFreeScreenResources(res);
    XRRFreeMonitors(list);
    mark_primary_when_unset(out);
    return out;
  }

  // A server where no output was made primary (Xvfb, a bare X session) still has the monitor
  // programs treat as the main one: the one at the screen's origin, else the first.
  static void mark_primary_when_unset(std::vector<MonitorDesc>& monitors) {
    if (monitors.empty() || std::any_of(monitors.begin(), monitors.end(), [](const MonitorDesc& m) { return m.primary; }))
      return;
    auto at_origin = std::find_if(monitors.begin(), monitors.end(),
                                  [](const MonitorDesc& m) { return m.bounds.x == 0 && m.bounds.y == 0; });
    (at_origin != monitors.end() ? *at_origin : monitors.front()).primary = true;
  }

  double refresh_of(XRRScreenResources* res, RROutput output) const {
    XRROutputInfo* info = XRRGetOutputInfo(dpy_, res, output);
    if (!info) return 0;
    double rate = 0;
    if (info->crtc) {
      if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(dpy_, res, info->crtc)) {
        for (int i = 0; i < res->nmode; ++i) {
          const XRRModeInfo& mode = res->modes[i];
          if (mode.id == crtc->mode && mode.hTotal && mode.vTotal) {
            rate = static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
          }
        }
        XRRFreeCrtcInfo(crtc);
      }
    }
    XRRFreeOutputInfo(info);
    return rate;
  }

  // Top-level windows, topmost first: the window manager's list, else the root's children.
  std::vector<Window> client_list() const {
    std::vector<unsigned long> ids = get_longs(dpy_, root_, atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    if (ids.empty()) ids = get_longs(dpy_, root_, atom("_NET_CLIENT_LIST"), XA_WINDOW);
    std::vector<Window> out(ids.begin(), ids.end());
    if (out.empty()) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (XQueryTree(dpy_, root_, &root, &parent, &children, &n) && children) {
        out.assign(children, children + n);
        XFree(children);
      }
    }
    std::reverse(out.begin(), out.end());  // both lists run bottom to top
    return out;
  }

  bool is_minimized(Window w) const {
    const Atom wm_state = atom("WM_STATE");
    const std::vector<unsigned long> state = get_longs(dpy_, w, wm_state, wm_state);
    if (!state.empty() && state[0] == IconicState) return true;
    const Atom hidden = atom("_NET_WM_STATE_HIDDEN");
    for (unsigned long a : get_longs(dpy_, w, atom("_NET_WM_STATE"), XA_ATOM))
      if (a == hidden) return true;
    return false;
  }

  bool is_tool_type(Window w) const {
    static constexpr const char* kToolTypes[] = {
        "_NET_WM_WINDOW_TYPE_DOCK",    "_NET_WM_WINDOW_TYPE_DESKTOP",      "_NET_WM_WINDOW_TYPE_TOOLBAR",
        "_NET_WM_WINDOW_TYPE_MENU",    "_NET_WM_WINDOW_TYPE_UTILITY",      "_NET_WM_WINDOW_TYPE_SPLASH",
        "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"};
    for (unsigned long type : get_longs(dpy_, w, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM)) {
      for (const char* name : kToolTypes)
        if (type == atom(name)) return true;
    }
    return false;
  }

  std::string title(Window w) const {
    Property utf8 = get_property(dpy_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    if (utf8.format == 8 && utf8.count > 0) return {reinterpret_cast<const char*>(utf8.data.get()), utf8.count};
    Property plain = get_property(dpy_, w, XA_WM_NAME, XA_STRING);
    if (plain.format == 8 && plain.count > 0) {
      return latin1_to_utf8({reinterpret_cast<const char*>(plain.data.get()), plain.count});
    }
    return {};
  }

  std::uint32_t pid_of(Window w) const {
    const std::vector<unsigned long> pid = get_longs(dpy_, w, atom("_NET_WM_PID"), XA_CARDINAL);
    if (!pid.empty()) return static_cast<std::uint32_t>(pid[0]);
    int event_base = 0, error_base = 0;
    if (!XResQueryExtension(dpy_, &event_base, &error_base)) return 0;
    XResClientIdSpec spec{w, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(dpy_, 1, &spec, &count, &values) != Success) return 0;
    std::uint32_t found = 0;
    for (long i = 0; i < count; ++i) {
      if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
        const pid_t p = XResGetClientPid(&values[i]);
        if (p > 0) found = static_cast<std::uint32_t>(p);
      }
    }
    XResClientIdsDestroy(count, values);
    return found;
  }

  Display* dpy_;
  Window root_;
};

}  // namespace

std::unique_ptr<Desktop> open_x11_desktop(const std::string& display) {
  Display* dpy = x11::open_display(display.empty() ? nullptr : display.c_str());
  if (!dpy) return nullptr;
  return std::make_unique<X11Desktop>(dpy);
}

}  // namespace vl_platform
