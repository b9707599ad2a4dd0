#include "app/editor/panels/ending_take.h"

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

EndingTake EndingTake::start(MicCapture capture, Instant stop, std::chrono::system_clock::time_point stopped_at,
                             std::filesystem::path folder, std::function<void()> ready) {
  auto [tx, rx] = vl::Channel<EndedTake>::make();
  jobs::spawn_worker(
      "voice-over-take", "spawn voice-over take",
      [capture = std::move(capture), stop, stopped_at, folder = std::move(folder), ready = std::move(ready),
       tx = std::move(tx)]() mutable {
        EndedTake out;
        out.device_label = capture.device_label;
        out.start_source_ms = capture.start_source_ms;
        out.folder = folder;
        out.outcome = finish_captured(stop_capture(std::move(capture), stop), folder, stopped_at);
        (void)tx.send(std::move(out));
        if (ready) ready();
      });
  return EndingTake(std::move(rx));
}

std::optional<EndedTake> EndingTake::poll() { return jobs::answer(job_, lost()); }

EndedTake EndingTake::wait() {
  std::optional<EndedTake> out = job_ ? job_->recv() : std::nullopt;
  job_.reset();
  return out ? std::move(*out) : lost();
}

}  // namespace vorelle::panels
