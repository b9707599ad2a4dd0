/*
 * Runs the slow end of a voice-over take on a worker and brings the outcome back through a
 * one-shot job. EndingTake::start moves the capture into the worker, which stops it, finishes the
 * file and sends an EndedTake; poll or wait receives it, and take_ended drains a list of such
 * jobs.
 */
#include "app/editor/panels/ending_take.h"

#include "app/jobs/interface_wake.h"
#include "app/jobs/worker.h"

#include <utility>

namespace vorelle::panels {
namespace {

EndedTake lost() {
  EndedTake out;
  out.outcome = vl::Err(std::string("the take's worker ended without an outcome"));
  return out;
}

}  // namespace

EndingTake EndingTake::start(MicCapture capture, std::filesystem::path folder, Instant stop) {
  // The file is named after the stop.
  const auto stopped_at = std::chrono::system_clock::now();
  auto [tx, rx] = jobs::job_channel<EndedTake>();
  jobs::spawn_worker(
      "voice-over-take", "spawn voice-over take",
      [capture = std::move(capture), stop, stopped_at, folder = std::move(folder), tx = std::move(tx)]() mutable {
        EndedTake out;
        // Label and start are copied out before `capture` is moved into stop_capture below.
        out.device_label = capture.device_label;
        out.start_source_ms = capture.start_source_ms;
        out.folder = folder;
        out.outcome = finish_captured(stop_capture(std::move(capture), stop), folder, stopped_at);
        (void)tx.send(std::move(out));
      });
  return EndingTake(std::move(rx));
}

std::optional<EndedTake> EndingTake::poll() { return jobs::answer(job_, lost()); }

EndedTake EndingTake::wait() {
  // With no job left, or a worker that ended without sending, the caller gets lost(), an error
  // outcome, instead of waiting for ever.
  std::optional<EndedTake> out = job_ ? job_->recv() : std::nullopt;
  job_.reset();
  return out ? std::move(*out) : lost();
}

void take_ended(std::vector<EndingTake>& takes, bool wait, const std::function<void(EndedTake)>& take) {
  for (auto it = takes.begin(); it != takes.end();) {
    std::optional<EndedTake> ended = wait ? it->wait() : it->poll();
    if (!ended) {
      ++it;
      continue;
    }
    // The entry is erased before the callback runs; the callback must not change `takes`, since
    // `it` still points into it.
    it = takes.erase(it);
    take(std::move(*ended));
  }
}

}  // namespace vorelle::panels
