#include "vl_http/destination_lock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace vl_http {
namespace {

struct Held {
  std::mutex mutex;
  std::condition_variable freed;
  std::set<std::filesystem::path> busy;
};
Held& held() {
  static Held h;
  return h;
}

}  // namespace

std::optional<DestinationLock> DestinationLock::acquire(const std::filesystem::path& destination,
                                                        std::stop_token stop) {
  Held& h = held();
  std::unique_lock lock(h.mutex);
  // Waits in short steps rather than on the stop token: a stop may come from a flag that is
  // bridged to it by polling.
  while (h.busy.count(destination)) {
    if (stop.stop_requested()) return std::nullopt;
    h.freed.wait_for(lock, std::chrono::milliseconds(100));
  }
  h.busy.insert(destination);
  return DestinationLock(destination);
}

DestinationLock::DestinationLock(DestinationLock&& other) noexcept : destination_(std::move(other.destination_)) {
  other.destination_.reset();
}

DestinationLock::~DestinationLock() {
  if (!destination_) return;
  Held& h = held();
  {
    std::lock_guard lock(h.mutex);
    h.busy.erase(*destination_);
  }
  h.freed.notify_all();
}

}  // namespace vl_http
