#pragma once
// The capture thread every backend's stream runs its reads on.

#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "vl_platform/audio.h"

namespace vl_platform::audio {

// Starts `thread` on `run`; a thread the system cannot create is a ResourceLimit error.
template <class Run>
vl::Result<void, AudioError> start_capture_thread(std::thread& thread, Run run) {
  try {
    thread = std::thread(std::move(run));
  } catch (const std::system_error& e) {
    return vl::Err(AudioError{ErrorKind::ResourceLimit, std::string("Failed to create audio thread: ") + e.what()});
  }
  return {};
}

}  // namespace vl_platform::audio
