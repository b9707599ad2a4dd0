/*
 * Builds the answer to get_options by adding to the host's own options what this program knows
 * itself: gradients, device frames, formats and the settings reference. The helpers each turn one
 * built-in table into a JSON list, so a new table row appears in the reply without a change here.
 */
#include "vl_agent/options_reply.h"

#include "vl_agent/platform_format.h"
#include "vl_engine/device_frames.h"
#include "vl_project/config.h"
#include "vl_project/gradient_presets.h"

namespace vl_agent::host {

namespace pj = vl_json;

namespace {

// The background panel's own presets, so that the model offers what the panel shows.
pj::Array gradients() {
  pj::Array list;
  for (std::string_view name : vl_project::gradient_preset_names()) {
    const std::optional<vl_project::Gradient> gradient = vl_project::gradient_preset(name);
    pj::Array stops;
    // Reading `gradient` without a check relies on each listed name having a preset.
    for (const vl_project::GradientStop& stop : gradient->stops)
      stops.push_back(pj::Object{{"color", pj::Value(stop.color)}, {"at", pj::Value(stop.at)}});
    list.push_back(pj::Object{{"name", pj::Value(name)}, {"stops", pj::Value(std::move(stops))}});
  }
  return list;
}

// One key for each pair of device kind and frame color.
pj::Array device_frames() {
  pj::Array keys;
  for (const vl_engine::DeviceKindEntry& kind : vl_engine::DEVICE_KINDS)
    for (const vl_engine::FrameColorEntry& color : vl_engine::FRAME_COLORS)
      keys.push_back(pj::Value(vl_engine::device_frame_key(kind.id, color.id)));
  return keys;
}

pj::Array formats() {
  pj::Array list;
  for (const layers::PlatformFormat& format : layers::kPlatformFormats)
    list.push_back(pj::Value(layers::format_description(format)));
  return list;
}

}  // namespace

pj::Value options_reply(Host* host) {
  pj::Value reply = host ? host->options() : pj::Value(pj::Object{});
  // Only an object can take the added members; any other reply goes back as the host gave it.
  if (!reply.is_object()) return reply;
  pj::Object& members = reply.as_object();
  members.insert("gradients", pj::Value(gradients()));
  members.insert("settings", pj::Value(SETTINGS_REFERENCE));
  members.insert("deviceFrames", pj::Value(device_frames()));
  members.insert("formats", pj::Value(formats()));
  return reply;
}

}  // namespace vl_agent::host
