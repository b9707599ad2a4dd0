/*
 * Empties the job's channel without waiting for more. Progress messages update the panel and the
 * loop goes on; any other message ends the job, and takes are handed back to the caller.
 */
#include "app/narration/narration_panel.h"

#include "vl_core/log.h"

#include <type_traits>

namespace vorelle::narration {
namespace {

void end_job(NarrationPanel& panel) {
  panel.job.reset();
  panel.cancel.reset();
  panel.progress.reset();
}

}  // namespace

std::vector<NarrationTake> poll(NarrationPanel& panel) {
  std::vector<NarrationTake> takes;
  while (panel.job) {
    vl::ChannelEmpty why = vl::ChannelEmpty::No;
    auto m = panel.job->try_recv(&why);
    if (!m) {
      // An empty but open channel keeps the job for the next call; a closed one ends it with no
      // error set.
      if (why == vl::ChannelEmpty::Closed) end_job(panel);
      break;
    }
    std::visit(
        [&](auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, msg::Progress>) {
            panel.progress = x.progress;
            return;
          } else if constexpr (std::is_same_v<T, msg::Failed>) {
            // A cancel arrives as a failure with this text and leaves panel.error as it was.
            if (x.text != kCancelled) {
              vl::log::warn("vorelle::narration", "Narration failed: " + x.text);
              panel.error = std::move(x.text);
            }
          } else if constexpr (std::is_same_v<T, msg::Takes>) {
            takes = std::move(x.takes);
          } else if constexpr (std::is_same_v<T, msg::Preview>) {
            // The voice preview player is not part of the program yet: the line is read, not heard.
            vl::log::info("vorelle::narration", "voice preview read");
          }
          // Emptying panel.job here also stops the loop; x lives on in the local m.
          end_job(panel);
        },
        *m);
  }
  if (panel.preview && panel.preview_finished->load()) panel.preview.reset();
  return takes;
}

}  // namespace vorelle::narration
