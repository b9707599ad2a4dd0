#include "app/narration/narration_panel.h"

#include "vl_core/log.h"

namespace vorelle::narration {

std::vector<NarrationTakeDone> poll(NarrationPanel& panel) {
  std::vector<NarrationTakeDone> takes;
  while (panel.job) {
    vl::ChannelEmpty why = vl::ChannelEmpty::No;
    auto m = panel.job->try_recv(&why);
    if (!m) {
      if (why == vl::ChannelEmpty::Closed) panel.job.reset();
      break;
    }
    if (auto* t = std::get_if<msg::Take>(&*m)) {
      takes.push_back(std::move(t->take));
    } else {
      panel.error = std::get<msg::Ended>(*m).error;
      if (panel.error) vl::log::warn("vorelle::narration", "Narration failed: " + *panel.error);
      panel.job.reset();
    }
  }
  if (panel.preview && panel.preview_finished->load()) panel.preview.reset();
  return takes;
}

}  // namespace vorelle::narration
