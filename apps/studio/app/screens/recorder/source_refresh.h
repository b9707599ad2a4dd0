#pragma once
// The start bar's capture sources: the displays are listed at once, on the interface thread;
// cameras and microphones come from a discovery worker whose one message the start bar takes
// in when it arrives. Each run starts a new worker and disconnects the last one.

#include "app/screens/recorder/window_entries.h"
#include "vl_capture/sources.h"
#include "vl_core/channel.h"
#include "vl_platform/desktop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::recorder {

// One camera or microphone: a choice keeps the id; two entries are one device when their ids
// are equal byte for byte.
struct DeviceEntry {
  std::string id;
  std::string name;
  friend bool operator==(const DeviceEntry&, const DeviceEntry&) = default;
};

struct DisplayEntry {
  std::string name;
  vl_capture::Rect bounds;  // logical points
  std::uint32_t id = 0;
  bool primary = false;
  friend bool operator==(const DisplayEntry&, const DisplayEntry&) = default;
};

struct PickerSources {
  std::vector<DeviceEntry> cameras;
  std::vector<DeviceEntry> microphones;
  std::vector<DisplayEntry> displays;
  bool system_audio_available = false;
};

// What one discovery run found; the start screen takes only the cameras and microphones.
struct DiscoveryMsg {
  std::vector<DeviceEntry> cameras;
  std::vector<DeviceEntry> phones;
  std::vector<DeviceEntry> microphones;
  std::vector<DisplayEntry> displays;
  std::vector<WindowEntry> windows;
  bool flag = false;
};

// The body of a discovery run: lists and sends one message; tests give scripted ones.
using DiscoverDevices =
    std::function<void(std::shared_ptr<vl_platform::Desktop> desktop, vl::Sender<DiscoveryMsg> out)>;
// Cameras, microphones (the system default first) and, with a desktop, the capturable windows.
void discover_devices(std::shared_ptr<vl_platform::Desktop> desktop, vl::Sender<DiscoveryMsg> out);

// The parts of the start screen's state a discovery run works on.
struct DiscoveryTarget {
  PickerSources& sources;
  std::optional<vl::Receiver<DiscoveryMsg>>& discovery;
  bool& glyphs_warm;
};

// Lists the displays now (none without a desktop), empties the camera and microphone lists,
// marks system audio available and starts a discovery run.
void refresh_sources(DiscoveryTarget t, const std::shared_ptr<vl_platform::Desktop>& desktop, const DiscoverDevices& body);
// Starts `body` on a detached worker; only this run stays connected. The lists are untouched.
void start_discovery(DiscoveryTarget t, const std::shared_ptr<vl_platform::Desktop>& desktop, const DiscoverDevices& body);
// Takes a waiting message without blocking: its cameras and microphones replace the lists. A
// run that ended without one keeps them. True while the run is still out.
bool receive_discovery(DiscoveryTarget t);

}  // namespace vorelle::recorder
