#pragma once
// A worker's channel as the interface polls it once a frame: the messages waiting are taken
// without blocking, and a job is over once its last message came or every sender went away
// without one (a worker that ended without a word).

#include "vl_core/channel.h"

#include <optional>
#include <utility>

namespace vorelle::jobs {

// A running job's channel; empty once the job is over (or before it started).
template <class Message>
using Job = std::optional<vl::Receiver<Message>>;

// What one poll found.
struct Polled {
  bool any = false;     // a message was taken
  bool last = false;    // the job's last message was taken
  bool closed = false;  // the channel closed before a last message came
  bool ended() const { return last || closed; }
};

// Takes the waiting messages in order; `take(Message&)` answers whether a message was the job's
// last, and the poll stops after it.
template <class Message, class Take>
Polled poll(vl::Receiver<Message>& receiver, Take&& take) {
  Polled out;
  while (true) {
    vl::ChannelEmpty why = vl::ChannelEmpty::No;
    std::optional<Message> m = receiver.try_recv(&why);
    if (!m) {
      out.closed = why == vl::ChannelEmpty::Closed;
      return out;
    }
    out.any = true;
    if (take(*m)) {
      out.last = true;
      return out;
    }
  }
}

// The same for a job that may not be running; the job is forgotten once it ended.
template <class Message, class Take>
Polled poll(Job<Message>& job, Take&& take) {
  if (!job) return {};
  const Polled out = poll(*job, std::forward<Take>(take));
  if (out.ended()) job.reset();
  return out;
}

// A one-answer job (a receiver or a `Job`): its answer once it came, `ended` once the channel
// closed without one, nothing while it runs.
template <class Message, class Channel>
std::optional<Message> answer(Channel& job, Message ended) {
  std::optional<Message> out;
  const Polled polled = poll(job, [&](Message& m) {
    out = std::move(m);
    return true;
  });
  if (polled.closed) out = std::move(ended);
  return out;
}

}  // namespace vorelle::jobs
