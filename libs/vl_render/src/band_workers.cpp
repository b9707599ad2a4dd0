#include "band_workers.h"

#include <pthread.h>

#include <system_error>

namespace vl_render {

BandWorkers::BandWorkers(std::size_t helpers) {
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      threads_.emplace_back([this, index = i + 1](std::stop_token stop) { serve(stop, index); });
    } catch (const std::system_error&) {
      break;  // the bands are fewer
    }
    pthread_setname_np(threads_.back().native_handle(), "picture-bands");
  }
}

BandWorkers::~BandWorkers() {
  for (std::jthread& t : threads_) t.request_stop();  // wakes them: they wait on the stop token
  threads_.clear();
}

void BandWorkers::run(const std::function<void(std::size_t)>& band) {
  {
    std::lock_guard lock(mutex_);
    job_ = &band;
    running_ = threads_.size();
    ++generation_;
  }
  started_.notify_all();
  band(0);
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return running_ == 0; });
  job_ = nullptr;
}

void BandWorkers::serve(const std::stop_token& stop, std::size_t index) {
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(std::size_t)>* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      if (!started_.wait(lock, stop, [&] { return generation_ != seen; })) return;
      seen = generation_;
      job = job_;
    }
    (*job)(index);
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    finished_.notify_one();
  }
}

}  // namespace vl_render
