/*
 * Hands picture decodes from the interface thread to one worker through two slots under one mutex:
 * the job waiting and the job running. `request` fills or replaces the waiting slot; `run` moves
 * it to the running slot, decodes with the mutex released and records a failure. A later `request`
 * for the same time then finds the pictures in the session or picks up the error.
 */
#include "app/editor/picture_seeker.h"

#include "ui/repaint.h"

namespace vorelle::editor {

PictureSeeker::PictureSeeker() : worker_([this](std::stop_token stop) { run(stop); }) {}

PictureSeeker::~PictureSeeker() {
  {
    std::lock_guard lock(mutex_);
    // Emptied before the worker is told to stop: its wait returns true while a job is waiting,
    // even after a stop request, and would start that decode.
    waiting_.reset();
    running_stop_.request_stop();
  }
  worker_.request_stop();
  worker_.join();
}

PictureSeeker::Answer PictureSeeker::request(vl_session::EditSession& session, const vl_session::PictureTimes& at) {
  std::lock_guard lock(mutex_);
  if (running_) {
    // The running decode is for another time: it stops at its next frame and this one follows.
    const Job& last = waiting_ ? *waiting_ : *running_;  // the time asked for last
    const bool other = last.session != &session || last.at != at;
    if (running_->session != &session || running_->at != at) {
      waiting_ = Job{&session, at};
      running_stop_.request_stop();
    } else {
      waiting_.reset();
    }
    return {State::Pending, {}, other};
  }
  if (waiting_) {
    const bool other = waiting_->session != &session || waiting_->at != at;
    waiting_ = Job{&session, at};
    return {State::Pending, {}, other};
  }
  if (session.decoded == at || session.holds_pictures(at)) return {State::Ready, {}};
  // An error is handed out once; clearing it lets the next request for this time queue a new
  // decode.
  if (failed_ && failed_->first == at) {
    Answer out{State::Failed, std::move(failed_->second)};
    failed_.reset();
    return out;
  }
  waiting_ = Job{&session, at};
  wake_.notify_one();
  return {State::Pending, {}, true};
}

void PictureSeeker::settle() {
  std::unique_lock lock(mutex_);
  waiting_.reset();
  if (running_) running_stop_.request_stop();
  idle_.wait(lock, [&] { return !running_; });
}

void PictureSeeker::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!wake_.wait(lock, stop, [&] { return waiting_.has_value(); })) return;
    running_ = std::exchange(waiting_, std::nullopt);
    // A stop request cannot be withdrawn, so each job gets a stop source of its own.
    running_stop_ = std::stop_source();
    const std::stop_token job_stop = running_stop_.get_token();
    lock.unlock();
    auto got = running_->session->decode_pictures(running_->at, job_stop);
    lock.lock();
    if (!got) failed_.emplace(running_->at, got.error().text());
    running_.reset();
    idle_.notify_all();
    // A stopped decode's successor is already waiting; the interface hears of the others.
    if (!waiting_) ui::request_global_repaint();
  }
}

}  // namespace vorelle::editor
