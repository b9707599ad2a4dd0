/*
 * Looks up through XRandR the screen area a CRTC shows, giving nothing for a null display, a zero
 * id or a failed query.
 */
#include "vl_platform/crtc_bounds.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace vl_platform {

std::optional<PixelRect> crtc_bounds(void* display, std::uint64_t crtc) {
  auto* dpy = static_cast<Display*>(display);
  if (!dpy || crtc == 0) return std::nullopt;
  // Returns the configuration the server already holds, without the slow probing of outputs.
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy, DefaultRootWindow(dpy));
  if (!res) return std::nullopt;
  std::optional<PixelRect> bounds;
  if (XRRCrtcInfo* info = XRRGetCrtcInfo(dpy, res, static_cast<RRCrtc>(crtc))) {
    // A CRTC that is switched off has no mode.
    if (info->mode != None && info->width > 0 && info->height > 0)
      bounds = PixelRect{info->x, info->y, static_cast<std::int32_t>(info->width), static_cast<std::int32_t>(info->height)};
    XRRFreeCrtcInfo(info);
  }
  XRRFreeScreenResources(res);
  return bounds;
}

}  // namespace vl_platform
