#pragma once
// The shell's job channels: a sender shared by a job's threads behind one mutex, and the one
// way to send through it.

#include "vl_core/channel.h"

#include <memory>
#include <mutex>
#include <utility>

namespace vorelle::jobs {

template <class T>
struct LockedSender {
  std::mutex mutex;
  vl::Sender<T> sender;
};

template <class T>
using SharedSender = std::shared_ptr<LockedSender<T>>;

template <class T>
SharedSender<T> share_sender(vl::Sender<T> sender) {
  auto out = std::make_shared<LockedSender<T>>();
  out->sender = std::move(sender);
  return out;
}

// Sends under the mutex; a message the interface can no longer receive is dropped quietly.
template <class T>
void send_locked(LockedSender<T>& locked, T message) {
  std::lock_guard lock(locked.mutex);
  (void)locked.sender.send(std::move(message));
}

}  // namespace vorelle::jobs
