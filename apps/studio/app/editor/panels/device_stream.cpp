/*
 * Deletes a device stream on a spawned worker when its handle lets go, or on the calling thread
 * through close_now, which releases the handle first so that the worker path is not taken.
 */
#include "app/editor/panels/device_stream.h"

#include "app/jobs/worker.h"

namespace vorelle::panels {

void CloseAside::operator()(vl_platform::audio::Stream* stream) const {
  if (!stream) return;
  jobs::spawn_worker("close-stream", "spawn stream closer", [stream] { delete stream; });
}

void close_now(DeviceStream& stream) { delete stream.release(); }

}  // namespace vorelle::panels
