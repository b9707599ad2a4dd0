#include "app/editor/panels/voice/narration_panel.h"

#include "app/jobs/job.h"
#include "vl_core/log.h"

#include <type_traits>

namespace vorelle::voice {

std::vector<NarrationTake> poll(NarrationPanel& panel) {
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
            // The voice preview player is not part of the program yet: the line is read, not heard.
            vl::log::info("vorelle::narration", "voice preview read");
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
