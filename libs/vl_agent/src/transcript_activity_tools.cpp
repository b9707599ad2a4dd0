// get_transcript and get_activity: the words said and the input of the recording, placed on the
// timeline. Both read only what the turn gathered into the context.

#include "recording_placement.h"
#include "vl_agent/recording_tools.h"
#include "vl_agent/tool_args.h"

#include <cmath>

namespace vl_agent::tools {

namespace pj = vl_json;
namespace tl = vl_engine::timeline;

namespace {

using Segments = std::span<const vl_engine::TimelineSegment>;

// Shortest gap between two words that is reported as a pause. It is measured in timeline time, so
// the edit counts, not the raw recording.
constexpr double kPauseMs = 700;
constexpr std::size_t kMaxClicks = 300;
constexpr std::string_view kNoTranscript =
    "No transcript. The user can transcribe the recording in the Captions panel.";
constexpr std::string_view kNoInputLog =
    "No mouse or keyboard log for this recording (an imported video or an iPhone recording). Use get_motion and "
    "view_frames to find what happens when.";

// A word's end is looked up half a millisecond early, so that a word ending exactly where its
// slice's source range ends stays on that slice.
std::optional<double> place_word_end(Segments segments, double start_ms, double end_ms) {
  // The lookup is kept from falling before the word: one lasting from 100 to 100.2 is looked up at
  // 100, not at 99.7.
  const std::optional<double> at = tl::output_time_of(segments, std::fmax(start_ms, end_ms - 0.5));
  if (!at) return std::nullopt;
  // Gives back the half millisecond taken off above; at time scale 1 the two cancel out.
  return *at + 0.5;
}

// Returns [start, end, text] for each word still on the timeline and within the range, and adds
// the gaps found on the way to `pauses`. A pause needs a reported word on both sides, so silence
// before the first or after the last one is not listed.
pj::Array transcript_words(Segments segments, const std::vector<vl_project::TranscriptItem>& words,
                           RangeBounds range, pj::Array& pauses) {
  pj::Array out;
  std::optional<double> previous_end;
  for (const vl_project::TranscriptItem& word : words) {
    const std::optional<double> start = tl::output_time_of(segments, word.start_ms);
    if (!start) continue;
    const std::optional<double> end = place_word_end(segments, word.start_ms, word.end_ms);
    // A word is kept if any part of it reaches into the range, even if it only touches an edge.
    if (!end || range.from > *end || *start > range.to) continue;
    // With the last word ending at 2000, one starting at 2700 yields the pause [2000, 2700].
    // Skipped words do not move `previous_end`, so the gap runs between words that are in the
    // reply.
    if (previous_end && *start - *previous_end >= kPauseMs)
      pauses.push_back(pj::Array{reply_time(*previous_end), reply_time(*start)});
    // Two slices may place the end before the start; the word then lasts no time.
    out.push_back(pj::Array{reply_time(*start), reply_time(std::max(*end, *start)), word.text});
    previous_end = end;
  }
  return out;
}

// Each entry is [start, end, count]. Stretches that placed_in gives no span for are left out, so
// the count in the summary covers only what is in the reply.
pj::Array typing_entries(Segments segments, const std::vector<TypingStretch>& typing, RangeBounds range) {
  pj::Array out;
  for (const TypingStretch& t : typing)
    if (const auto span = placed_in(segments, t.start_ms, t.end_ms, range))
      out.push_back(pj::Array{reply_time(span->start_ms), reply_time(span->end_ms), t.count});
  return out;
}

pj::Array idle_entries(Segments segments, const std::vector<IdleStretch>& idle, RangeBounds range) {
  pj::Array out;
  for (const IdleStretch& i : idle)
    if (const auto span = placed_in(segments, i.start_ms, i.end_ms, range))
      out.push_back(pj::Array{reply_time(span->start_ms), reply_time(span->end_ms)});
  return out;
}

pj::Array click_entries(Segments segments, const std::vector<double>& clicks, RangeBounds range) {
  pj::Array out;
  for (double click : clicks) {
    // The limit counts clicks accepted so far, not clicks looked at, so those cut away or out of
    // range do not use it up. Later clicks in the list are then left out.
    if (out.size() == kMaxClicks) break;
    const std::optional<double> at = tl::output_time_of(segments, click);
    // Both edges are exclusive here, unlike for words: a click exactly at `from` or `to` is left
    // out.
    if (at && range.from < *at && *at < range.to) out.push_back(reply_time(*at));
  }
  return out;
}

}  // namespace

// Checks only the types. A missing edge stays empty for bounds_of to deal with, and the order of
// the two is not tested here.
vl::Result<OptionalRange, std::string> read_optional_range(const pj::Value& input) {
  auto start = optional_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto end = optional_number(input, "end_ms");
  if (!end) return vl::Err(std::move(end.error()));
  return OptionalRange{*start, *end};
}

ToolOutput get_transcript(const ToolContext& context, std::optional<double> start_ms, std::optional<double> end_ms) {
  // A missing transcript is a successful read with a note, so the model learns what the user can
  // do about it. An empty word list without the note means that no word fell in the range.
  if (context.transcript_words.empty())
    return ToolOutput::read_str(pj::Object{{"words", pj::Array{}}, {"note", kNoTranscript}}, "No transcript yet");
  const auto segments = first_scene_segments(context.project);
  pj::Array pauses;
  pj::Array words = transcript_words(segments, context.transcript_words, bounds_of(start_ms, end_ms), pauses);
  // The count has to be taken before `words` is moved into the reply.
  std::string summary = "Read the transcript (" + std::to_string(words.size()) + " words)";
  return ToolOutput::read(pj::Object{{"words", std::move(words)}, {"pauses", std::move(pauses)}}, std::move(summary));
}

ToolOutput get_activity(const ToolContext& context, std::optional<double> start_ms, std::optional<double> end_ms) {
  const std::optional<InputActivity>& activity = context.activity;
  // A log with nothing in its three lists is answered like no log at all. This looks at the whole
  // recording, before the range narrows it.
  if (!activity || (activity->typing.empty() && activity->clicks.empty() && activity->idle.empty()))
    return ToolOutput::read_str(pj::Object{{"note", kNoInputLog}}, "No input log");
  const auto segments = first_scene_segments(context.project);
  const RangeBounds range = bounds_of(start_ms, end_ms);
  pj::Array typing = typing_entries(segments, activity->typing, range);
  pj::Array idle = idle_entries(segments, activity->idle, range);
  // Built ahead of the reply because `typing` and `idle` are moved into it below.
  std::string summary =
      "Read the activity (" + std::to_string(typing.size()) + " typing, " + std::to_string(idle.size()) + " idle)";
  return ToolOutput::read(pj::Object{{"typing", std::move(typing)},
                                     {"clicks", click_entries(segments, activity->clicks, range)},
                                     {"idle", std::move(idle)}},
                          std::move(summary));
}

ToolResult get_transcript_tool(ToolContext& context, const pj::Value& input) {
  auto range = read_optional_range(input);
  if (!range) return vl::Err(std::move(range.error()));
  return get_transcript(context, range->start_ms, range->end_ms);
}

ToolResult get_activity_tool(ToolContext& context, const pj::Value& input) {
  auto range = read_optional_range(input);
  if (!range) return vl::Err(std::move(range.error()));
  return get_activity(context, range->start_ms, range->end_ms);
}

}  // namespace vl_agent::tools
