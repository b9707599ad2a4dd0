#pragma once
// The executor of the layer tools: titles and overlays over the recording, title cards,
// transitions and the short-video format, all on the first scene of the context's project.

#include "vl_agent/platform_format.h"
#include "vl_agent/tool_args.h"
#include "vl_agent/tool_entry.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/tracks.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vl_agent::layers {

// The answer for one of the eight layer tool names (compared byte for byte); none for any other
// name, which is left to the next executor.
std::optional<tools::ToolResult> run_layer_tool(tools::ToolContext& context, std::string_view name,
                                                const vl_json::Value& input);

// A new title's or overlay's span: the start as given and the duration cut to the timeline's
// end (all of what is left when the duration is no number). Fails for a start off the timeline
// and for a span shorter than 200 ms.
struct FittedSpan {
  double start_ms = 0;
  double length_ms = 0;
};
vl::Result<FittedSpan, std::string> fit_to_timeline(std::span<const vl_engine::TimelineSegment> segments,
                                                    double start_ms, double duration_ms);

// Pins the clip's start to the recording moment under it, or unpins it; a clip starting on a
// title card has no recording moment and stays unpinned.
void pin_clip(std::span<const vl_engine::TimelineSegment> segments, vl_project::Clip& clip, bool pinned);

// The same reader as the other tools' choices: exact texts, "unknown {name} {value} ({list})".
inline constexpr auto read_choice = tools::optional_choice;

// A "#rrggbb" text (hex digits lower-cased); nothing when the member is no text; any other text
// fails with "`{name}` must be #rrggbb, not {value}".
vl::Result<std::optional<std::string>, std::string> read_color(const vl_json::Value& args, std::string_view name);

// The title arguments (content, subtitle, font, size_ratio, color, accent_color, align,
// position, shadow) read in that order into the style; the first failure ends the reading and
// what was read before it stays.
vl::Result<void, std::string> read_title_style(vl_project::TextStyle& text, const vl_json::Value& args);
// The overlay arguments (placement, rect, corner_ratio, shadow, backdrop_blur, backdrop_dim).
vl::Result<void, std::string> read_overlay_placement(vl_project::Clip& clip, const vl_json::Value& args);

// Shrinks a title that is too wide for the platform's safe area and moves it inside; true when
// it changed. Without a platform nothing happens.
bool fit_title_to_safe_area(const std::optional<PlatformFormat>& platform, vl_project::TextStyle& text);
// The position of a block of the given size (fractions of the frame) moved inside the safe
// area; x is the block's left edge, centre or right edge as `align` says, y its centre.
vl_project::Point clamp_title_position(const PlatformFormat& platform, std::string_view align, double x, double y,
                                       double width, double height);

}  // namespace vl_agent::layers
