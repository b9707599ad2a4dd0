/*
 * Reads the presets folder on a worker thread and passes the list to the menu through a shared
 * record guarded by a mutex. Drawn frames poll that record in step(), so they do not wait for the
 * folder to be read. A process-wide counter marks lists as out of date: each listing compares it
 * with the count it saw when its last read began.
 */
#include "app/editor/panels/presets/presets_listing.h"

#include "app/jobs/worker.h"
#include "ui/context.h"

#include <imgui.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace vorelle::presets {
namespace preset = vl_project::preset;
namespace {

std::atomic<std::uint64_t>& changes() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

}  // namespace

struct PresetsListing::Read {
  std::mutex mutex;
  bool done = false;
  std::vector<preset::Preset> presets;
};

void note_presets_changed() { changes().fetch_add(1); }

void PresetsListing::step(ui::Context& ctx) {
  const int frame = ImGui::GetFrameCount();
  // Drawn in frame 10 and now in 11, the menu stayed open (10 + 1 < 11 is false); now in 13, it
  // was closed between and is read again.
  if (!drawn_in || *drawn_in + 1 < frame) wanted = true;  // the menu opens in this frame
  drawn_in = frame;
  if (reading) {
    std::lock_guard lock(reading->mutex);
    if (reading->done) {
      presets = std::move(reading->presets);
      reading.reset();
    }
  }
  const std::uint64_t now = changes().load();
  if (now != changes_seen) wanted = true;
  // One read at a time: on a disk that holds one, another would only wait behind it.
  if (!wanted || reading) return;
  wanted = false;
  // Taken before the worker starts, so a change made during the read leaves the counts unequal and
  // queues another read.
  changes_seen = now;
  reading = std::make_shared<Read>();
  jobs::spawn_worker("presets-list", "no thread to list the presets with",
                     [read = reading, repaint = ctx.repaint_signal()] {
                       const std::optional<std::filesystem::path> folder = preset::presets_dir();
                       // Without a presets folder the result is an empty list, which still counts
                       // as read.
                       std::vector<preset::Preset> listed = folder ? preset::list_presets(*folder) : std::vector<preset::Preset>{};
                       {
                         std::lock_guard lock(read->mutex);
                         read->presets = std::move(listed);
                         read->done = true;
                       }
                       // Asked for after `done` is set, so the frame it brings finds the list.
                       repaint->request();
                     });
}

}  // namespace vorelle::presets
