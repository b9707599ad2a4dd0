#pragma once
// What get_options answers: the host's option lists with the fixed entries every model needs
// beside them: the ready-made gradients, the settings guide, the device-frame keys and the
// vertical short-video formats.

#include "vl_agent/host.h"
#include "vl_json/value.h"

#include <string_view>

namespace vl_agent::host {

// Sixteen lines, where each setting lives in project.json and what the sidebar allows for it.
extern const std::string_view SETTINGS_REFERENCE;

// The host's options (an empty object without a host) with "gradients", "settings",
// "deviceFrames" and "formats" set in this order: a key the host already has keeps its place,
// the others are appended. Options that are no object come back as they are.
vl_json::Value options_reply(Host* host);

}  // namespace vl_agent::host
