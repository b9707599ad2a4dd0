// get_motion and view_frames: what the host measures and cuts from the screen video, placed on
// or taken from the timeline.

#include "recording_placement.h"
#include "vl_agent/recording_tools.h"
#include "vl_agent/time_text.h"

#include <algorithm>
#include <array>

namespace vl_agent::tools {

namespace pj = vl_json;
namespace tl = vl_engine::timeline;

namespace {

constexpr std::array<std::string_view, 3> kLevelWords = {"still", "small", "large"};
constexpr std::size_t kMaxFrames = 8;

// The level is the index into the words, and higher ones take the last word: a level of 7 reads
// "large" and does not run past the array.
std::string_view level_word(std::uint8_t level) {
  return kLevelWords[std::min<std::size_t>(level, kLevelWords.size() - 1)];
}

}  // namespace

// Turns source sections into [start, end, word] triples in timeline time, in the order of the
// sections. A section for which placed_in finds no place between from and to is left out, so the
// result can be shorter than the input.
pj::Array motion_entries(std::span<const MotionSection> sections,
                         std::span<const vl_engine::TimelineSegment> segments, double from, double to) {
  pj::Array out;
  for (const MotionSection& section : sections)
    if (const auto span = placed_in(segments, section.start_ms, section.end_ms, {from, to}))
      out.push_back(pj::Array{reply_time(span->start_ms), reply_time(span->end_ms), level_word(section.level)});
  return out;
}

// Entries that are not numbers are passed over and do not use up a place; after kMaxFrames numbers
// the rest is dropped without an error.
std::vector<double> frame_times(const pj::Value& at_ms) {
  std::vector<double> out;
  if (!at_ms.is_array()) return out;
  for (const pj::Value& item : at_ms.as_array()) {
    if (out.size() == kMaxFrames) break;
    if (item.is_number()) out.push_back(item.as_double());
  }
  return out;
}

// Finds the source time behind a timeline time, or an error that quotes the time as it was asked
// for.
vl::Result<double, std::string> frame_source_time(std::span<const vl_engine::TimelineSegment> segments,
                                                  double timeline_ms, double time_ms) {
  // A time at or past the end is held one millisecond before it, so with a timeline of 60000 a
  // request for 60000 looks up 59999. A negative time becomes 0. The inner max keeps the upper
  // limit at 0 when the timeline is empty.
  const double held = std::min(std::max(time_ms, 0.0), std::max(timeline_ms - 1, 0.0));
  const std::optional<double> source = tl::locate(segments, held);
  if (!source) return vl::Err(format_time(time_ms) + " is outside the video");
  return *source;
}

ToolResult get_motion_tool(ToolContext& context, const pj::Value& input) {
  auto range = read_optional_range(input);
  if (!range) return vl::Err(std::move(range.error()));
  const RangeBounds bounds = bounds_of(range->start_ms, range->end_ms);
  const auto segments = first_scene_segments(context.project);
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  // The measurement takes no range; the requested one just selects among the finished sections in
  // motion_entries. The range was read earlier so that bad input is answered without measuring.
  auto sections = (*host)->measure_motion();
  if (!sections) return vl::Err(std::move(sections.error()));
  pj::Array entries = motion_entries(*sections, segments, bounds.from, bounds.to);
  // The count must be taken before the entries are moved into the reply.
  std::string summary = "Measured motion (" + std::to_string(entries.size()) + " sections)";
  return ToolOutput::read(pj::Object{{"sections", std::move(entries)}}, std::move(summary));
}

ToolResult view_frames_tool(ToolContext& context, const pj::Value& input) {
  const pj::Value* at_ms = input.find("at_ms");
  const std::vector<double> requested = at_ms ? frame_times(*at_ms) : std::vector<double>();
  if (requested.empty()) return vl::Err(std::string("`at_ms` needs at least one time"));
  const auto segments = first_scene_segments(context.project);
  const double timeline_ms = tl::timeline_end(segments);
  std::vector<double> source_times;
  pj::Array labels;
  // Every time is resolved before the host is asked for, so one that cannot be placed fails the
  // call without cutting a frame. Labels and source times grow together, which is what lets the
  // reply say that the images follow in the same order.
  for (double at : requested) {
    auto source = frame_source_time(segments, timeline_ms, at);
    if (!source) return vl::Err(std::move(source.error()));
    source_times.push_back(*source);
    // The label shows the requested time, even where frame_source_time held it back to the last
    // millisecond.
    labels.push_back(format_time(at));
  }
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  auto images = (*host)->frames_at(source_times);
  if (!images) return vl::Err(std::move(images.error()));
  ToolOutput out = ToolOutput::read(
      pj::Object{{"frames", std::move(labels)}, {"note", "The images follow, in the same order."}},
      "Looked at " + std::to_string(images->size()) + " frames");
  // Moved only now, because the summary above still reads the number of images.
  out.images = std::move(*images);
  return out;
}

}  // namespace vl_agent::tools
