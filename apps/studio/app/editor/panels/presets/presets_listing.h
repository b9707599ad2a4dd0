#pragma once
// The Presets menu's list of the user's presets, read off the interface thread: once each time
// the menu opens and again when a write of the presets dialog has changed the folder, never in
// each frame (a slow disk would stop the window while the menu is open). The menu shows the last
// list read meanwhile.

#include "vl_project/preset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vorelle::ui {
class Context;
}

namespace vorelle::presets {

// A write of the presets folder has ended (on the disk writer's thread): open menus read it again.
void note_presets_changed();

struct PresetsListing {
  struct Read;  // one read of the folder on a thread of its own

  // The list last read; none before the first read has ended.
  std::optional<std::vector<vl_project::preset::Preset>> presets;
  std::shared_ptr<Read> reading;
  std::optional<int> drawn_in;  // the toolkit frame the menu was last drawn in
  std::uint64_t changes_seen = 0;
  bool wanted = false;  // a read to start once the one in flight has ended

  // Each frame of the open menu: takes a finished read, and starts one when the menu opens in
  // this frame or the folder changed since the last read began. The read's end asks `ctx` for
  // a frame.
  void step(ui::Context& ctx);
  // No read is in flight or wanted (for tests).
  bool settled() const { return !reading && !wanted && presets.has_value(); }
};

}  // namespace vorelle::presets
