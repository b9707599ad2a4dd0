// The range of a connection's resource ids (a base and a mask the server hands each client) and
// its output buffer are named only by Xlib's internal header, which extension libraries build
// on. It defines macros (min, max, Data, ...) that other files must not see: this file builds
// outside the batches.
#include "x11_own_resource.h"

#include <X11/Xlibint.h>

namespace vl_platform::x11 {

bool made_by(Display* dpy, XID id) { return id != 0 && (id & ~dpy->resource_mask) == dpy->resource_base; }

void drop_unsent_requests(Display* dpy) { dpy->bufptr = dpy->buffer; }

}  // namespace vl_platform::x11
