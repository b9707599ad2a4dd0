#pragma once
// The command channels of the recorder threads: a multi-producer channel whose receiving
// thread owns the one Receiver, and requests that carry a one-message reply channel.
//
//   auto [tx, rx] = channel<WriterMessage>();
//   std::thread writer([rx = std::move(rx)]() mutable { while (auto m = rx.recv()) ...; });
//   vl::Result<void, RecordingError> r = request<void>(tx, "input writer stopped",
//       [&](ReplySender<void> reply) { return StartSession{0, folder, std::move(reply)}; });
//
// Sending fails once the Receiver is gone; recv() returns nothing once the channel is empty
// and every Sender is gone.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"

namespace vl_capture {

namespace detail {
template <class T>
struct ChannelState {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> queue;
  std::size_t senders = 0;
  bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) { attach(); }
  Sender(const Sender& o) : state_(o.state_) { attach(); }
  Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { detach(); }

  // False when the receiving thread has ended (or this sender is empty).
  bool send(T value) const {
    if (!state_) return false;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      state_->queue.push_back(std::move(value));
    }
    state_->ready.notify_one();
    return true;
  }

 private:
  void attach() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  void detach() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      --state_->senders;
    }
    state_->ready.notify_all();
    state_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    state_->queue.clear();
  }

  // The next message when one comes before `deadline`; nothing on time-out or once the channel
  // is empty and no sender is left (then `closed` is set).
  template <class Clock, class Duration>
  std::optional<T> recv_until(std::chrono::time_point<Clock, Duration> deadline, bool& closed) {
    std::unique_lock lock(state_->mutex);
    state_->ready.wait_until(lock, deadline, [&] { return !state_->queue.empty() || state_->senders == 0; });
    std::optional<T> out;
    closed = state_->queue.empty() && state_->senders == 0;
    if (state_->queue.empty()) return out;
    out.emplace(std::move(state_->queue.front()));
    state_->queue.pop_front();
    return out;
  }
  template <class Clock, class Duration>
  std::optional<T> recv_until(std::chrono::time_point<Clock, Duration> deadline) {
    bool closed = false;
    return recv_until(deadline, closed);
  }

  // The next message; nothing once the channel is empty and no sender is left.
  std::optional<T> recv() {
    std::unique_lock lock(state_->mutex);
    state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    std::optional<T> out;
    if (state_->queue.empty()) return out;
    out.emplace(std::move(state_->queue.front()));
    state_->queue.pop_front();
    return out;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

// A recorder thread's answer, and the sending end of a reply channel for one answer.
template <class T>
using Reply = vl::Result<T, RecordingError>;
template <class T>
using ReplySender = Sender<Reply<T>>;

// Sends the request made by `make(reply_sender)` and waits for its reply, without a time
// limit, returning the thread's own success or error as it came; Capture with
// `stopped_text` when the thread has ended or dropped the request unanswered.
template <class T, class Message, class Make>
Reply<T> request(const Sender<Message>& to, const std::string& stopped_text, Make&& make) {
  auto [reply_tx, reply_rx] = channel<Reply<T>>();
  if (!to.send(make(std::move(reply_tx)))) return vl::Err(RecordingError::capture(stopped_text));
  std::optional<Reply<T>> reply = reply_rx.recv();
  if (!reply) return vl::Err(RecordingError::capture(stopped_text));
  return std::move(*reply);
}

}  // namespace vl_capture
