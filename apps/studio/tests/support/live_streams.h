#pragma once
// The interface closes the streams it lets go of on a worker: a test that counts a host's live
// streams waits for the count it expects (at most three seconds) before it compares.

#include "vl_platform/audio.h"

#include <chrono>
#include <thread>

namespace vorelle::testing {

inline int live_streams_reaching(const vl_platform::audio::SyntheticHost& host, int wanted) {
  for (int i = 0; i < 300 && host.live_streams() != wanted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return host.live_streams();
}

}  // namespace vorelle::testing
