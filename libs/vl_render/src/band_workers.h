#pragma once
// A few threads that share one job at a time, split into pieces: each thread takes the next
// piece left until none is, so a thread the machine keeps waiting holds up only the piece it
// has. The caller starts a job, goes on with its own work, and joins in when it finishes it.

#include <condition_variable>
#include <cstddef>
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
  ~BandWorkers();  // finishes a job under way

  // Has the helpers call `piece(i)` for each i below `pieces`, one piece each at a time; the
  // job stays under way until finish(). A job still under way is finished first.
  void start(std::size_t pieces, std::function<void(std::size_t)> piece);
  // Runs the pieces no helper has taken on this thread, then waits for those they have.
  // Nothing to do when no job is under way.
  void finish();
  void run(std::size_t pieces, std::function<void(std::size_t)> piece) {
    start(pieces, std::move(piece));
    finish();
  }

 private:
  void serve(const std::stop_token& stop);
  // Runs pieces until none is left to take; `lock` is held on entry and on return.
  void take_pieces(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable_any started_;
  std::condition_variable finished_;
  std::function<void(std::size_t)> job_;
  std::size_t pieces_ = 0, taken_ = 0, done_ = 0;
  std::vector<std::jthread> threads_;
};

}  // namespace vl_render
