#pragma once
// get_project's reply: the timeline as the model reads it, every time in output milliseconds.
// Items whose recorded material is all cut away keep their entries, with null times.

#include "vl_agent/tool_context.h"
#include "vl_engine/timeline_segments.h"
#include "vl_json/value.h"

#include <cmath>
#include <span>

namespace vl_agent::tools {

// name, durationMs, clips, titles, overlays, zooms, masks, cameraLayouts, audio, hasTranscript,
// hasClicksForAutoZoom, answersToUndo, of the first scene (the context has one).
vl_json::Value project_summary(const ToolContext& context);

// A time of the summaries to a tenth, halves away from zero; null when not finite.
inline vl_json::Value rounded_ms(double ms) { return vl_json::Value(std::round(ms * 10) / 10); }

}  // namespace vl_agent::tools

namespace vl_agent::items {

// The summary's "audio": the recorded tracks, the detached clips, the music and its parts, and
// the voice-over takes where the timeline places them.
vl_json::Value audio_summary(const tools::ToolContext& context, std::span<const vl_engine::TimelineSegment> segments);

}  // namespace vl_agent::items
