#pragma once
// The command channels of the recorder threads (vl::channel: the receiving thread owns the one
// Receiver), and requests that carry a one-message reply channel.
//
//   auto [tx, rx] = channel<WriterMessage>();
//   std::thread writer([rx = std::move(rx)]() mutable { while (auto m = rx.recv()) ...; });
//   vl::Result<void, RecordingError> r = request<void>(tx, "input writer stopped",
//       [&](ReplySender<void> reply) { return StartSession{0, folder, std::move(reply)}; });
//
// Sending fails once the Receiver is gone; recv() returns nothing once the channel is empty
// and every Sender is gone.

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <utility>

#include "vl_capture/recording_error.h"
#include "vl_core/channel.h"
#include "vl_core/result.h"

namespace vl_capture {

using vl::channel;
using vl::Receiver;
using vl::Sender;

// A recorder thread's answer, and the sending end of a reply channel for one answer.
template <class T>
using Reply = vl::Result<T, RecordingError>;
template <class T>
using ReplySender = Sender<Reply<T>>;

// A request sent and not yet answered. A caller that asks several threads for one thing (every
// audio file ends at one instant) sends each request before it waits for any answer.
template <class T>
class PendingReply {
 public:
  PendingReply(std::optional<Receiver<Reply<T>>> reply, std::string stopped_text)
      : reply_(std::move(reply)), stopped_text_(std::move(stopped_text)) {}
  // An answer known without asking a thread.
  static PendingReply ready(Reply<T> answer) {
    auto [tx, rx] = channel<Reply<T>>();
    (void)tx.send(std::move(answer));
    return PendingReply(std::move(rx), "");
  }

  // The thread's own success or error as it came, without a time limit; Capture with the
  // stopped text when the thread has ended or dropped the request unanswered.
  Reply<T> wait() && {
    std::optional<Reply<T>> answer = reply_ ? reply_->recv() : std::nullopt;
    if (!answer) return vl::Err(RecordingError::capture(stopped_text_));
    return std::move(*answer);
  }

  // As wait(), calling `look` every `every` until the answer comes: a thread that waits on a
  // child process can be freed by a look that ends the child when it no longer runs.
  template <class Look>
  Reply<T> wait_looking(Look&& look, std::chrono::milliseconds every) && {
    if (!reply_) return vl::Err(RecordingError::capture(stopped_text_));
    for (;;) {
      bool closed = false;
      std::optional<Reply<T>> answer = reply_->recv_until(std::chrono::steady_clock::now() + every, closed);
      if (answer) return std::move(*answer);
      if (closed) return vl::Err(RecordingError::capture(stopped_text_));
      look();
    }
  }

 private:
  std::optional<Receiver<Reply<T>>> reply_;  // nothing: the request could not be sent
  std::string stopped_text_;
};

// Sends the request made by `make(reply_sender)`.
template <class T, class Message, class Make>
PendingReply<T> send_request(const Sender<Message>& to, const std::string& stopped_text, Make&& make) {
  auto [reply_tx, reply_rx] = channel<Reply<T>>();
  if (!to.send(make(std::move(reply_tx)))) return PendingReply<T>(std::nullopt, stopped_text);
  return PendingReply<T>(std::move(reply_rx), stopped_text);
}

// Sends the request and waits for its reply (see PendingReply::wait).
template <class T, class Message, class Make>
Reply<T> request(const Sender<Message>& to, const std::string& stopped_text, Make&& make) {
  return send_request<T>(to, stopped_text, std::forward<Make>(make)).wait();
}

// How often a wait for a recorder's thread looks whether the ffmpeg it feeds still runs: a
// thread whose write waits on a stopped ffmpeg goes on only once a look has ended it.
inline constexpr std::chrono::milliseconds kLookEvery{100};

// A thread's life line: the thread holds `alive` until it ends, and its owner's join_looking
// waits for that end, calling `look` every `every` meanwhile (a look that ends a child process
// which no longer runs frees a thread that waits on it), then joins.
struct LifeLine {
  Sender<std::monostate> alive;
  std::optional<Receiver<std::monostate>> ended;
  static LifeLine make() {
    auto [tx, rx] = channel<std::monostate>();
    return LifeLine{std::move(tx), std::move(rx)};
  }
};

template <class Look>
void join_looking(std::thread& thread, std::optional<Receiver<std::monostate>>& ended, Look&& look,
                  std::chrono::milliseconds every) {
  if (!thread.joinable()) return;
  while (ended) {
    bool closed = false;
    (void)ended->recv_until(std::chrono::steady_clock::now() + every, closed);
    if (closed) break;
    look();
  }
  thread.join();
}

}  // namespace vl_capture
