#pragma once
// How a job's worker hands its messages to the interface: through a channel that wakes the
// interface's loop for each message and for the job's end, so that what the worker reports is
// drawn at once, whatever the pointer and keyboard do meanwhile. Every channel the interface
// polls is made here.

#include "vl_core/channel.h"

#include <chrono>
#include <utility>

namespace vorelle::jobs {

// The frames a busy worker asks for come at most this often; the first after a quiet spell
// comes at once, and the last of a burst no later than this after it.
inline constexpr std::chrono::milliseconds kWakeGap{40};

// Any thread: asks the interface for a frame, now or within kWakeGap of the one asked before.
void wake_interface();

// A channel from a worker to the interface, which wakes it (wake_interface) for every message
// and once the last sender has gone.
template <class Message>
std::pair<vl::Sender<Message>, vl::Receiver<Message>> job_channel() {
  return vl::waking_channel<Message>(&wake_interface);
}

}  // namespace vorelle::jobs
