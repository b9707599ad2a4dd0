#pragma once
// A few threads that share one job at a time, split into bands: each band runs on a thread of
// its own, the first on the caller's, and the job ends when every band has.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vl_render {

class BandWorkers {
 public:
  // `helpers` threads besides the caller's; fewer where threads cannot start.
  explicit BandWorkers(std::size_t helpers);
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;
  ~BandWorkers();

  std::size_t bands() const { return threads_.size() + 1; }
  // Calls `band(i)` for each i below bands(), band 0 on this thread; returns once all have.
  void run(const std::function<void(std::size_t)>& band);

 private:
  void serve(const std::stop_token& stop, std::size_t index);

  std::mutex mutex_;
  std::condition_variable_any started_;
  std::condition_variable finished_;
  const std::function<void(std::size_t)>* job_ = nullptr;
  std::uint64_t generation_ = 0;
  std::size_t running_ = 0;
  std::vector<std::jthread> threads_;
};

}  // namespace vl_render
