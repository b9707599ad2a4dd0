#pragma once
// A one-way mailbox between a worker thread and the interface thread: the worker sends, the
// interface takes without waiting. When every sender is gone the channel reads as closed once
// it is empty, so a worker that died without a word is noticed.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace vorelle::app {

template <class T>
class Channel {
  struct State {
    std::mutex m;
    std::deque<T> queue;
    int senders = 0;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<State> s) : s_(std::move(s)) { add(1); }
    Sender(const Sender& o) : s_(o.s_) { add(1); }
    Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
    Sender& operator=(const Sender&) = delete;
    Sender& operator=(Sender&&) = delete;
    ~Sender() { add(-1); }
    void send(T v) {
      std::lock_guard lock(s_->m);
      s_->queue.push_back(std::move(v));
    }

   private:
    void add(int n) {
      if (!s_) return;
      std::lock_guard lock(s_->m);
      s_->senders += n;
    }
    std::shared_ptr<State> s_;
  };

  enum class Empty { No, Open, Closed };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<State> s) : s_(std::move(s)) {}
    // A message, or why there is none: still open (try later) or closed for good.
    std::optional<T> try_recv(Empty* why = nullptr) {
      std::lock_guard lock(s_->m);
      if (!s_->queue.empty()) {
        T v = std::move(s_->queue.front());
        s_->queue.pop_front();
        if (why) *why = Empty::No;
        return v;
      }
      if (why) *why = s_->senders == 0 ? Empty::Closed : Empty::Open;
      return std::nullopt;
    }

   private:
    std::shared_ptr<State> s_;
  };

  static std::pair<Sender, Receiver> make() {
    auto s = std::make_shared<State>();
    return {Sender(s), Receiver(s)};
  }
};

}  // namespace vorelle::app
