#pragma once
// An input stream of the audio device layer held by the interface. Closing a stream waits for
// its read in progress, and a PulseAudio source that hands its samples over in blocks of up to
// two seconds ends that read only with its next block: letting go of the stream closes it on a
// worker thread instead, so the interface never waits on a device.

#include "vl_platform/audio.h"

#include <memory>

namespace vorelle::panels {

struct CloseAside {
  void operator()(vl_platform::audio::Stream* stream) const;
};
using DeviceStream = std::unique_ptr<vl_platform::audio::Stream, CloseAside>;

inline DeviceStream device_stream(std::unique_ptr<vl_platform::audio::Stream> stream) {
  return DeviceStream(stream.release());
}

// Closes the stream on this thread: no callback of it runs once this returns.
void close_now(DeviceStream& stream);

}  // namespace vorelle::panels
