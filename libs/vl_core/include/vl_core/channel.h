#pragma once
// A multi-producer channel between threads: any number of Senders, one Receiver.
//
//   auto [tx, rx] = vl::channel<Message>();          // or vl::channel<Frame>(8): bounded
//   std::jthread worker([tx](std::stop_token st) { tx.send(Message{...}, st); });
//   while (auto m = rx.recv()) handle(*m);           // ends once empty and every Sender is gone
//
// Sending fails once the Receiver is closed or gone (what was queued is dropped with it); a full
// bounded channel makes the sender wait. A channel made with a wake calls it, on the sending
// thread and outside the channel's lock, after every message sent and once the last Sender has
// gone: a receiver that sleeps in a loop of its own (the interface's) is woken to take them. Receiving returns nothing once the channel is empty and
// every Sender is gone, so a worker that ended without a word is noticed. The waits that take a
// std::stop_token give up when a stop is requested.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace vl {

inline constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

// Why try_recv gave nothing: no (it gave a message), still open (try later), or closed for good.
enum class ChannelEmpty { No, Open, Closed };

namespace detail {
template <class T>
struct ChannelState {
  ChannelState(std::size_t cap, std::function<void()> on_change) : capacity(cap), wake(std::move(on_change)) {}
  std::mutex mutex;
  std::condition_variable_any readable;  // a message came, or the last Sender left
  std::condition_variable_any writable;  // room was made, or the Receiver closed
  std::deque<T> queue;
  std::size_t capacity;
  const std::function<void()> wake;  // may be empty
  std::size_t senders = 0;
  bool receiver_open = true;

  bool drained() const { return queue.empty() && senders == 0; }
  std::optional<T> pop() {
    std::optional<T> out;
    if (queue.empty()) return out;
    out.emplace(std::move(queue.front()));
    queue.pop_front();
    writable.notify_one();
    return out;
  }
};
}  // namespace detail

template <class T>
class Sender {
 public:
  Sender() = default;  // sends nothing
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) { attach(); }
  Sender(const Sender& o) : state_(o.state_) { attach(); }
  Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { detach(); }

  // False when the Receiver is closed or gone, or this Sender is empty.
  bool send(T value) const { return send(std::move(value), std::stop_token{}); }
  // Also false when `stop` is requested while the channel is full.
  bool send(T value, std::stop_token stop) const {
    if (!state_) return false;
    {
      std::unique_lock lock(state_->mutex);
      state_->writable.wait(lock, stop, [&] {
        return !state_->receiver_open || state_->queue.size() < state_->capacity;
      });
      if (!state_->receiver_open || state_->queue.size() >= state_->capacity) return false;
      state_->queue.push_back(std::move(value));
    }
    state_->readable.notify_one();
    if (state_->wake) state_->wake();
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
    bool last = false;
    {
      std::lock_guard lock(state_->mutex);
      last = --state_->senders == 0;
    }
    state_->readable.notify_all();
    if (last && state_->wake) state_->wake();
    state_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& o) noexcept {
    if (this != &o) {
      close();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // Refuses every later send, drops what is queued and wakes the Senders waiting for room.
  void close() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_open = false;
      state_->queue.clear();
    }
    state_->writable.notify_all();
  }

  // The next message without waiting, or nothing and why (`why` may be null).
  std::optional<T> try_recv(ChannelEmpty* why = nullptr) {
    std::lock_guard lock(state_->mutex);
    std::optional<T> out = state_->pop();
    if (why) *why = out ? ChannelEmpty::No : state_->senders == 0 ? ChannelEmpty::Closed : ChannelEmpty::Open;
    return out;
  }

  // The next message; nothing once the channel is empty and no Sender is left, or when `stop`
  // is requested first.
  std::optional<T> recv(std::stop_token stop = {}) {
    std::unique_lock lock(state_->mutex);
    state_->readable.wait(lock, stop, [&] { return !state_->queue.empty() || state_->senders == 0; });
    return state_->pop();
  }

  // The next message when one comes before `deadline`; nothing on time-out or once the channel
  // is empty and no Sender is left (then `closed` is set).
  template <class Clock, class Duration>
  std::optional<T> recv_until(std::chrono::time_point<Clock, Duration> deadline, bool& closed) {
    std::unique_lock lock(state_->mutex);
    state_->readable.wait_until(lock, deadline, [&] { return !state_->queue.empty() || state_->senders == 0; });
    closed = state_->drained();
    return state_->pop();
  }
  template <class Clock, class Duration>
  std::optional<T> recv_until(std::chrono::time_point<Clock, Duration> deadline) {
    bool closed = false;
    return recv_until(deadline, closed);
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

// A new channel holding at most `capacity` (at least 1) messages at a time.
template <class T>
std::pair<Sender<T>, Receiver<T>> channel(std::size_t capacity = kUnbounded) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity, std::function<void()>{});
  return {Sender<T>(state), Receiver<T>(state)};
}

// An unbounded channel that calls `wake` after every message and when its last Sender goes.
template <class T>
std::pair<Sender<T>, Receiver<T>> waking_channel(std::function<void()> wake) {
  auto state = std::make_shared<detail::ChannelState<T>>(kUnbounded, std::move(wake));
  return {Sender<T>(state), Receiver<T>(state)};
}

// The channel's types by message type, for signatures: Channel<Msg>::Sender.
template <class T>
struct Channel {
  using Sender = vl::Sender<T>;
  using Receiver = vl::Receiver<T>;
  using Empty = ChannelEmpty;
  static std::pair<Sender, Receiver> make(std::size_t capacity = kUnbounded) { return channel<T>(capacity); }
};

}  // namespace vl
