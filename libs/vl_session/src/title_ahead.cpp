/*
 * Lays out one title picture at a time on a worker thread, moving each job through three slots
 * under one mutex: next_ waits, running_ names the one in progress and done_ holds the last
 * result.
 */
#include "title_ahead.h"

namespace vl_session::tracks {

TitleAhead::TitleAhead() : worker_([this](std::stop_token stop) { run(stop); }) {}

TitleAhead::~TitleAhead() = default;

void TitleAhead::prepare(std::string key, vl_render::text::TextBlock block) {
  std::lock_guard lock(mutex_);
  if (running_ == key || (done_ && done_->first == key) || (next_ && next_->key == key)) return;
  next_ = Job{std::move(key), std::move(block)};
  changed_.notify_all();
}

std::optional<vl_render::text::TextImage> TitleAhead::take(const std::string& key) {
  std::unique_lock lock(mutex_);
  if (next_ && next_->key == key) {
    // Withdrawn so that the worker does not repeat what the caller now lays out itself.
    next_.reset();
    return std::nullopt;
  }
  changed_.wait(lock, [&] { return running_ != key; });
  if (!done_ || done_->first != key) return std::nullopt;
  std::optional<vl_render::text::TextImage> image = std::move(done_->second);
  done_.reset();
  return image;
}

void TitleAhead::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (changed_.wait(lock, stop, [&] { return next_.has_value(); }) && !stop.stop_requested()) {
    Job job = std::move(*next_);
    next_.reset();
    running_ = job.key;
    // Layout runs unlocked, so prepare can queue the next job meanwhile; running_ tells take to
    // wait.
    lock.unlock();
    std::optional<vl_render::text::TextImage> image = vl_render::text::render_text_block(job.block);
    lock.lock();
    running_.clear();
    done_.emplace(std::move(job.key), std::move(image));
    changed_.notify_all();
  }
}

}  // namespace vl_session::tracks
