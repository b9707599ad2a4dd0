/*
 * Runs a job's numbered pieces on helper threads, joined by the calling thread once it enters
 * finish(). They take numbers from one counter under the mutex, so each piece runs once, and with
 * no helpers finish() runs them all itself.
 */
#include "band_workers.h"

#include <pthread.h>

#include <system_error>

namespace vl_render {

BandWorkers::BandWorkers(std::size_t helpers) {
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      threads_.emplace_back([this](std::stop_token stop) { serve(stop); });
    } catch (const std::system_error&) {
      break;  // the helpers are fewer
    }
    pthread_setname_np(threads_.back().native_handle(), "picture-bands");
  }
}

BandWorkers::~BandWorkers() {
  finish();
  for (std::jthread& t : threads_) t.request_stop();  // wakes them: they wait on the stop token
  threads_.clear();
}

void BandWorkers::start(std::size_t pieces, std::function<void(std::size_t)> piece) {
  // Helpers read job_ without the lock, so the previous job must end before it is replaced.
  finish();
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(piece);
    pieces_ = pieces;
    taken_ = done_ = 0;
  }
  started_.notify_all();
}

void BandWorkers::finish() {
  std::unique_lock lock(mutex_);
  if (!job_) return;
  take_pieces(lock);
  // Helpers may still be running the last pieces: of 4, taken_ is 4 while done_ may be 3.
  finished_.wait(lock, [&] { return done_ == pieces_; });
  job_ = nullptr;
  pieces_ = taken_ = done_ = 0;
}

void BandWorkers::take_pieces(std::unique_lock<std::mutex>& lock) {
  while (taken_ < pieces_) {
    const std::size_t i = taken_++;
    // The job stays as it is while a piece of it is not done.
    const std::function<void(std::size_t)>& job = job_;
    // Unlocked so that pieces can overlap.
    lock.unlock();
    job(i);
    lock.lock();
    if (++done_ == pieces_) finished_.notify_all();
  }
}

void BandWorkers::serve(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (started_.wait(lock, stop, [&] { return taken_ < pieces_; })) take_pieces(lock);
}

}  // namespace vl_render
