/*
 * Drains the narration job's messages into the panel and hands finished takes to the caller. The
 * visitor returns false for a progress report, after which the job goes on, and true for the other
 * messages, which end it. Ending the job clears its cancel source and progress, while a preview
 * stream lives on in the panel until its finished flag is set.
 */
#include "app/editor/panels/voice/narration_panel.h"

#include "app/editor/panels/voice/preview_player.h"
#include "app/jobs/job.h"
#include "vl_core/log.h"

#include <type_traits>

namespace vorelle::voice {

std::vector<NarrationTake> poll(NarrationPanel& panel, vl_platform::audio::Host* output) {
  std::vector<NarrationTake> takes;
  const jobs::Polled polled = jobs::poll(panel.job, [&](NarrationMsg& m) {
    return std::visit(
        [&](auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, msg::Progress>) {
            panel.progress = x.progress;
            return false;
          } else if constexpr (std::is_same_v<T, msg::Failed>) {
            if (x.text != kCancelled) {
              vl::log::warn("vorelle::narration", "Narration failed: " + x.text);
              panel.error = std::move(x.text);
            }
          } else if constexpr (std::is_same_v<T, msg::Takes>) {
            takes = std::move(x.takes);
          } else if constexpr (std::is_same_v<T, msg::Preview>) {
            // A newer preview replaces the one playing.
            panel.preview.reset();
            // Declared outside the `if` below so that the default host stays alive while
            // play_preview uses the raw pointer.
            std::shared_ptr<vl_platform::audio::Host> fallback;
            if (!output) output = (fallback = vl_platform::audio::default_host()).get();
            if (auto played = play_preview(*output, std::move(x.speech.samples))) {
              panel.preview = std::move(played->stream);
              // The flag must change together with the stream: the previous preview's flag may
              // already be true, and the check at the end of this function would then drop the new
              // stream at once.
              panel.preview_finished = std::move(played->preview_done);
            } else {
              panel.error = "Could not play the preview: " + played.error();
            }
          }
          return true;
        },
        m);
  });
  if (polled.ended()) {
    panel.cancel.reset();
    panel.progress.reset();
  }
  if (panel.preview && panel.preview_finished->load()) panel.preview.reset();
  return takes;
}

}  // namespace vorelle::voice
