#pragma once
// What the headless frame tests of the App share: the App's start without a tray or real
// dialogs, and a click as the pointer makes it.

#include "app/shell/app.h"
#include "ui/headless.h"

#include <cstdlib>
#include <vector>

namespace vorelle::support::frames {

// A source discovery that finds nothing, so that no test waits on the system's devices.
inline void find_nothing(std::shared_ptr<vl_platform::Desktop>, vl::Sender<recorder::DiscoveryMsg> out) {
  out.send({});
}

// No tray, scripted dialogs, no source discovery, and share jobs that do nothing.
inline shell::AppInit quiet_init() {
  setenv("VL_NO_TRAY", "", 1);
  shell::AppInit init;
  init.discover_devices = find_nothing;
  init.prefs = base::default_prefs();
  init.dialogs = std::make_shared<ui::ScriptedDialogs>();
  init.share_body = [](vl::Channel<jobs::share::ShareMsg>::Sender, std::filesystem::path, jobs::share::ShareDetails,
                       jobs::share::ShareSource, std::stop_token) {};
  return init;
}

// The pointer arrives (two frames, so the hover settles), then the primary button goes down
// and up, each in a frame of its own.
template <class Frames>
void click(Frames& f, ui::Vec2 at) {
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::PointerMoved{at}});
  f.frame({ui::ev::Button{0, true}});
  f.frame({ui::ev::Button{0, false}});
}

}  // namespace vorelle::support::frames
