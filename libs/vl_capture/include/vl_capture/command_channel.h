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

#include <string>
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
