// Pointer images through XFixes: cursor change notifications tell the serial of the cursor now
// shown, so a poll that finds no notification costs no round trip; the image itself is fetched
// only when asked for, over a connection opened for it: a connection that was open before
// another client changed the cursor gets no image of it from the server (seen with Xvfb).

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>
#include <string>

#include "vl_platform/cursor_image.h"
#include "x11_calls.h"

namespace vl_platform {
namespace {

class X11CursorWatcher : public CursorWatcher {
 public:
  X11CursorWatcher(Display* dpy, int event_base) : dpy_(dpy), event_base_(event_base) {
    int major = 6, minor = 0;
    XFixesQueryVersion(dpy_, &major, &minor);
    XFixesSelectCursorInput(dpy_, DefaultRootWindow(dpy_), XFixesDisplayCursorNotifyMask);
    XSync(dpy_, False);
  }
  ~X11CursorWatcher() override { x11::close_display(dpy_); }

  std::optional<std::uint64_t> current_serial() override {
    while (XPending(dpy_) > 0) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == event_base_ + XFixesCursorNotify)
        serial_ = reinterpret_cast<XFixesCursorNotifyEvent*>(&e)->cursor_serial;
    }
    if (!serial_) {
      if (auto image = current_image()) serial_ = image->serial;
    }
    return serial_;
  }

  std::optional<CursorPixels> current_image() override {
    std::unique_ptr<Display, int (*)(Display*)> fresh(x11::open_display(DisplayString(dpy_)), x11::close_display);
    if (!fresh) return std::nullopt;
    int event_base = 0, error_base = 0, major = 6, minor = 0;
    if (!XFixesQueryExtension(fresh.get(), &event_base, &error_base) ||
        !XFixesQueryVersion(fresh.get(), &major, &minor))
      return std::nullopt;
    XFixesCursorImage* img = XFixesGetCursorImage(fresh.get());
    if (!img) return std::nullopt;
    CursorPixels out;
    out.width = img->width;
    out.height = img->height;
    out.hot_x = img->xhot;
    out.hot_y = img->yhot;
    out.serial = img->cursor_serial;
    // The pixels come as longs of 0xAARRGGBB.
    std::vector<std::uint32_t> argb(std::size_t(img->width) * img->height);
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = static_cast<std::uint32_t>(img->pixels[i]);
    out.rgba = unpremultiply_argb(argb);
    XFree(img);
    return out;
  }

  std::optional<CursorPixels> theme_cursor(std::string_view name) override {
    const std::string n(name);
    XcursorImage* img = XcursorLibraryLoadImage(n.c_str(), XcursorGetTheme(dpy_), XcursorGetDefaultSize(dpy_));
    if (!img) return std::nullopt;
    CursorPixels out;
    out.width = img->width;
    out.height = img->height;
    out.hot_x = static_cast<std::int32_t>(img->xhot);
    out.hot_y = static_cast<std::int32_t>(img->yhot);
    out.rgba = unpremultiply_argb({img->pixels, std::size_t(img->width) * img->height});
    XcursorImageDestroy(img);
    return out;
  }

 private:
  Display* dpy_;
  int event_base_;
  std::optional<std::uint64_t> serial_;
};

}  // namespace

std::vector<std::uint8_t> unpremultiply_argb(std::span<const std::uint32_t> argb) {
  std::vector<std::uint8_t> out(argb.size() * 4);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::uint32_t p = argb[i];
    const std::uint32_t a = p >> 24;
    const std::uint32_t rgb[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t v = a == 0 ? 0 : std::min<std::uint32_t>(255, (rgb[c] * 255 + a / 2) / a);
      out[i * 4 + c] = static_cast<std::uint8_t>(v);
    }
    out[i * 4 + 3] = static_cast<std::uint8_t>(a);
  }
  return out;
}

std::unique_ptr<CursorWatcher> open_x11_cursor_watcher() {
  Display* dpy = x11::open_display(nullptr);
  if (!dpy) return nullptr;
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(dpy, &event_base, &error_base)) {
    x11::close_display(dpy);
    return nullptr;
  }
  return std::make_unique<X11CursorWatcher>(dpy, event_base);
}

}  // namespace vl_platform
