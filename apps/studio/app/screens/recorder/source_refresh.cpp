/*
 * Fills the start bar's lists in two steps. Displays are listed on the calling thread; cameras and
 * microphones are listed by a worker and come back as one message, which a later
 * receive_discovery() moves into the lists. The target holds references, so the functions write
 * straight into the caller's state.
 */
#include "app/screens/recorder/source_refresh.h"

#include "app/editor/panels/microphones.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/job.h"
#include "app/jobs/worker.h"
#include "vl_capture/discover.h"

namespace vorelle::recorder {

void discover_devices(std::shared_ptr<vl_platform::Desktop> desktop, vl::Sender<DiscoveryMsg> out) {
  DiscoveryMsg m;
  for (const auto& c : vl_capture::discover::list_cameras()) m.cameras.push_back({c.id, c.name});
  for (const auto& e : panels::microphone_choices(vl_capture::discover::list_microphones()))
    m.microphones.push_back({e.id, e.name});
  if (desktop) m.windows = window_entries(*desktop);
  out.send(std::move(m));
}

void refresh_sources(DiscoveryTarget t, const std::shared_ptr<vl_platform::Desktop>& desktop, const DiscoverDevices& body) {
  t.sources.displays.clear();
  if (desktop)
    for (const auto& display : vl_capture::discover::list_displays(*desktop))
      t.sources.displays.push_back({display.name, display.bounds, display.id, display.is_primary});
  // Emptied now, so devices of the last listing are not offered while the new run is out;
  // start_discovery() alone keeps them.
  t.sources.cameras.clear();
  t.sources.microphones.clear();
  t.sources.system_audio_available = true;
  start_discovery(t, desktop, body);
}

void start_discovery(DiscoveryTarget t, const std::shared_ptr<vl_platform::Desktop>& desktop, const DiscoverDevices& body) {
  auto [tx, rx] = jobs::job_channel<DiscoveryMsg>();
  // Dropping the earlier receiver first makes the earlier run's send fail.
  t.discovery.reset();
  jobs::spawn_worker("vl-discovery", "failed to spawn thread", body, desktop, std::move(tx));
  // The channel exists before the worker does, so a message sent before this line still waits in
  // it.
  t.discovery.emplace(std::move(rx));
  t.glyphs_warm = false;
}

bool receive_discovery(DiscoveryTarget t) {
  if (!t.discovery) return false;
  const jobs::Polled polled = jobs::poll(t.discovery, [&](DiscoveryMsg& m) {
    t.sources.cameras = std::move(m.cameras);
    t.sources.microphones = std::move(m.microphones);
    t.glyphs_warm = false;
    return true;
  });
  return !polled.ended();
}

}  // namespace vorelle::recorder
