/*
 * Runs the narration slot from the interface's side. A start function does nothing while a job is
 * present; otherwise it takes the slot, which makes the channel and the stop token, and hands both
 * to a new worker. The poll then moves the worker's messages into the state, hands over finished
 * takes, starts a preview's playback and frees the slot once the job ended. Playback goes on after
 * its job is over, so the stream is kept and dropped apart from the slot.
 */
#include "app/jobs/narration_panel.h"

#include "app/jobs/interface_wake.h"
#include "app/jobs/job.h"
#include "app/jobs/model_downloads.h"
#include "app/jobs/narration_workers.h"
#include "app/jobs/preview_player.h"
#include "app/jobs/worker.h"
#include "vl_core/log.h"
#include "vl_tts/voices.h"

#include <algorithm>
#include <type_traits>

namespace vorelle::jobs::narration {
namespace {

constexpr const char* kNoNarrationThread = "could not start a narration job";

// Makes the job's channel and stop request and takes the slot; the worker gets the sender and
// the stop token.
std::pair<vl::Sender<NarrationMsg>, std::stop_token> take_narration_slot(NarrationState& state, NarrationJobKind kind,
                                                                std::size_t takes) {
  auto [tx, rx] = jobs::job_channel<NarrationMsg>();
  state.job.emplace(std::move(rx), kind, takes);
  state.progress.reset();
  state.error.reset();
  // The token belongs to the stop source inside the job just stored, so a stop requested through
  // state.job reaches the worker.
  return {std::move(tx), state.job->cancel.get_token()};
}

// The error stays as it is, so a failure can still be shown after its job is gone, until the next
// one takes the slot.
void end_narration_job(NarrationState& state) {
  state.job.reset();
  state.progress.reset();
  state.reading_take_id.reset();
}

}  // namespace

void start_reading(NarrationState& state, const std::filesystem::path& package, std::vector<NarrationRequest> requests) {
  if (requests.empty() || state.running()) return;
  // Only a single request names a take here; a batch of two or more leaves the id empty, even when
  // its requests replace takes.
  state.reading_take_id = requests.size() == 1 ? requests.front().replaces : std::nullopt;
  state.elevenlabs = std::all_of(requests.begin(), requests.end(),
                                 [](const NarrationRequest& r) { return vl_tts::voices::find(r.voice) != nullptr; });
  // Counted now, because the requests are moved into the worker's request below.
  const std::size_t takes = requests.size();
  auto [tx, cancel] = take_narration_slot(state, NarrationJobKind::Reading, takes);
  jobs::spawn_worker("narration", kNoNarrationThread, read_worker, ReadRequest{std::move(tx), std::move(requests), package, cancel});
}

void start_preview(NarrationState& state, std::string voice, std::optional<std::string> language, double speed) {
  if (state.running()) return;
  auto [tx, cancel] = take_narration_slot(state, NarrationJobKind::Preview, 0);
  jobs::spawn_worker("voice preview", kNoNarrationThread, preview_worker,
                     PreviewRequest{std::move(tx), std::move(voice), std::move(language), speed, cancel});
}

void start_model_download(NarrationState& state) {
  if (state.running()) return;
  auto [tx, cancel] = take_narration_slot(state, NarrationJobKind::ModelDownload, 0);
  jobs::spawn_worker("voice model", kNoNarrationThread, jobs::kokoro_download_worker, std::move(tx), cancel);
}

void stop_preview(NarrationState& state) { state.preview_stream.reset(); }

std::vector<NarrationTake> poll(NarrationState& state, vl_platform::audio::Host* output) {
  std::vector<NarrationTake> takes;
  if (state.job) {
    // The receiver lives inside state.job, so the slot is freed only after this poll returns;
    // freeing it in the callback would destroy the receiver while it is being read.
    const jobs::Polled polled = jobs::poll(state.job->receiver, [&](NarrationMsg& m) {
      return std::visit(
          [&](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, msg::Progress>) {
              // Of several reports waiting in one frame, the last one stays.
              state.progress = x.progress;
              return false;
            } else if constexpr (std::is_same_v<T, msg::Failed>) {
              if (x.text != kCancelled) {
                vl::log::warn("vorelle::narration", "Narration failed: " + x.text);
                state.error = std::move(x.text);
              }
            } else if constexpr (std::is_same_v<T, msg::Takes>) {
              takes = std::move(x.takes);
            } else if constexpr (std::is_same_v<T, msg::Preview>) {
              // A newer preview replaces the one playing.
              state.preview_stream.reset();
              // Holds the default host for this block while output points at it. No later message
              // reads output, since a preview ends the poll.
              std::shared_ptr<vl_platform::audio::Host> fallback;
              if (!output) output = (fallback = vl_platform::audio::default_host()).get();
              if (auto played = play_preview(*output, std::move(x.speech.samples))) {
                state.preview_stream = std::move(played->stream);
                // Each preview brings its own flag, so the end of an earlier one cannot drop this
                // stream.
                state.preview_done = std::move(played->preview_done);
              } else {
                state.error = "Could not play the preview: " + played.error();
              }
            }
            return true;
          },
          m);
    });
    if (polled.ended()) end_narration_job(state);
  }
  // The audio callback only raises the flag; the stream itself is dropped here, by the polling
  // thread.
  if (state.preview_stream && state.preview_done->load()) state.preview_stream.reset();
  return takes;
}

}  // namespace vorelle::jobs::narration
