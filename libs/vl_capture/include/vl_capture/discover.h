#pragma once
// What can be recorded: displays, other programs' windows, microphones and cameras. Nothing
// here fails; a kind that cannot be listed comes back empty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vl_capture/sources.h"
#include "vl_platform/audio.h"
#include "vl_platform/desktop.h"

namespace vl_capture::discover {

// Monitors as displays, primary first: "Display <n>" (+ " (primary)"), bounds in points. When
// none is primary the first becomes so, its name unchanged.
std::vector<DisplayInfo> list_displays(const vl_platform::Desktop& desktop);
std::vector<DisplayInfo> list_displays();

// Microphones from the device names and the default device's name (byte-equal names are
// all marked default).
std::vector<AudioDevice> microphones_from(const std::vector<std::string>& names,
                                          const std::optional<std::string>& default_name);
// The capture devices of the audio device layer's host (the default host without one), named
// by their names, the host's default input marked; empty when the host cannot list them.
std::vector<AudioDevice> list_microphones(vl_platform::audio::Host& host);
std::vector<AudioDevice> list_microphones();

// Cameras: the Video4Linux capture devices (the device path is the id, the driver's card
// name the name), then, when VL_WIN_CAPTURE is "lavfi", the synthetic camera
// "lavfi:testsrc=size=1280x720:rate=30". The first is the default.
std::vector<CameraDevice> list_cameras();
std::vector<CameraDevice> cameras_from(const std::vector<std::pair<std::string, std::string>>& id_and_name);

// The unique video device names of ffmpeg's DirectShow device listing, in order.
std::vector<std::string> parse_dshow_video_devices(std::string_view listing);

// Displays, on-screen windows, microphones and cameras.
DiscoveredSources discover_sources(const vl_platform::Desktop& desktop);
DiscoveredSources discover_sources();

}  // namespace vl_capture::discover

namespace vl_capture::win {

// Other programs' windows (never those of `own_pid`), topmost first; minimised ones only
// when `on_screen_only` is false. Bounds are in points.
std::vector<WindowInfo> list_windows(const vl_platform::Desktop& desktop, bool on_screen_only, std::uint32_t own_pid);
std::vector<WindowInfo> list_windows(bool on_screen_only);

}  // namespace vl_capture::win
