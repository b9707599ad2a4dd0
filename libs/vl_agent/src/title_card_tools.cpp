// add_title_card, remove_title_card and set_transition: the layer tools that edit the first
// scene's slices rather than its item tracks.

#include "layer_executors.h"

#include "vl_agent/edit_helpers.h"
#include "vl_agent/layer_tools.h"
#include "vl_agent/time_text.h"
#include "vl_agent/tool_output.h"
#include "vl_core/unicode.h"
#include "vl_engine/title_cards.h"
#include "vl_project/track_edits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace vl_agent::layers {

namespace pj = vl_json;
namespace tr = vl_project::tracks;

namespace {

constexpr double kDefaultCardMs = 3000;
// A card longer than this is refused, while a transition outside its own limits below is clamped.
constexpr double kLongestCardMs = 10000;
constexpr double kDefaultTransitionMs = 500;
constexpr double kShortestTransitionMs = 100;
constexpr double kLongestTransitionMs = 2000;
// How far at_ms may lie from a cut and still mean it: a cut at 4000 accepts 3950 to 4050.
constexpr double kCutToleranceMs = 50;
constexpr std::array<std::string_view, 4> kTransitionKinds = {"crossfade", "fade-black", "blur", "none"};

std::string count_text(std::size_t n) { return std::to_string(n); }

// `index` only when written as a whole number without fraction or exponent, the one form a
// clip index takes.
std::optional<std::size_t> whole_index(const pj::Value& input) {
  const pj::Value* v = input.find("index");
  // 2.0, -1 and text all count as no index here, so set_transition_tool then turns to at_ms.
  if (!v || !v->is_u64()) return std::nullopt;
  return static_cast<std::size_t>(v->as_u64());
}

}  // namespace

ToolResult add_title_card_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> content = tools::text_member(input, "content");
  // Content of nothing but whitespace is refused like missing content.
  if (!content || vl::unicode::trim(*content).empty()) return vl::Err(std::string("`content` is required"));
  vl_project::Scene& scene = context.project.scenes.front();
  const std::size_t n = scene.slices.size();
  auto index = tools::optional_number(input, "index");
  if (!index) return vl::Err(std::move(index.error()));
  const double at = index->value_or(0);
  // Stated as what must hold and then negated, so NaN fails as well. n itself is allowed, for a
  // card at the end, and the floor test refuses 1.5.
  if (!(at >= 0 && at <= static_cast<double>(n) && std::floor(at) == at))
    return vl::Err("index must be a clip index from 0 to " + count_text(n) + " (the card goes before that clip; " +
                   count_text(n) + " = at the end)");
  auto duration = tools::optional_number(input, "duration_ms");
  if (!duration) return vl::Err(std::move(duration.error()));
  const double length = duration->value_or(kDefaultCardMs);
  if (!(length >= vl_engine::tracks::kShortestCardMs && length <= kLongestCardMs))
    return vl::Err(std::string("a title card lasts 0.5\u201310 s"));
  auto background = read_color(input, "background");
  if (!background) return vl::Err(std::move(background.error()));
  // The card lands in the stored track list, which must be readable to be written back.
  if (auto tracks = editable_tracks(scene); !tracks) return vl::Err(std::move(tracks.error()));

  const auto slice = static_cast<std::size_t>(at);
  // First change to the project. Every input check that can refuse the call comes before it, so
  // bad input does not leave half a card behind.
  const std::optional<std::string> title_id = vl_engine::tracks::add_title_card(scene, slice, *content, length);
  if (!title_id) return vl::Err(std::string("the project's titles and overlays cannot be read"));
  // The card was inserted before the old clip at this index, so the index now names the card, also
  // at the end, where the list has grown by one.
  scene.slices[slice].card->background = title_card_background(*background);
  // add_title_card takes no subtitle, so it is set in a second pass that finds the new title by
  // its id. This has to follow the insertion, which creates that title.
  if (const auto subtitle = tools::text_member(input, "subtitle")) {
    std::vector<vl_project::Track> tracks = tr::read_tracks(scene);
    if (vl_project::Clip* title = tr::find_clip(tracks, *title_id); title && title->text)
      title->text->subtitle = std::string(*subtitle);
    tr::write_tracks(scene, std::move(tracks));
  }
  return ToolOutput::changed_str(pj::Object{{"index", static_cast<long long>(slice)}, {"title_id", *title_id}},
                                 "Added a title card");
}

ToolResult remove_title_card_tool(ToolContext& context, const pj::Value& input) {
  auto index = tools::require_number(input, "index");
  if (!index) return vl::Err(std::move(index.error()));
  // The fraction dropped, below 0 read as 0; checked against the slices before it becomes an
  // index, since a number past any count has no index form.
  const double whole = std::max(std::trunc(*index), 0.0);
  vl_project::Scene& scene = context.project.scenes.front();
  // Taken while the card is still in place; both the card test and the time range of its titles
  // depend on it.
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  const bool on_slice = whole < static_cast<double>(segments.size());
  const auto slice = on_slice ? static_cast<std::size_t>(whole) : 0;
  // on_slice is tested first, so the stand-by index 0 is not used to look into an empty list.
  if (!on_slice || !segments[slice].is_title_card) {
    // Room for the largest double, which prints as 309 digits.
    char text[400];
    std::snprintf(text, sizeof text, "clip %.0f is not a title card", whole);
    return vl::Err(std::string(text));
  }
  auto tracks = editable_tracks(scene);
  if (!tracks) return vl::Err(std::move(tracks.error()));

  // Must run before the card goes, because the titles are found by the timeline range the card
  // takes up now.
  const std::vector<std::string> removed =
      tr::items_in_range(*tracks, segments[slice].output_start_ms, segments[slice].output_end_ms);
  for (const std::string& id : removed) tr::remove_clip(*tracks, id);
  // Written back before the card is removed, so remove_title_card works on tracks that no longer
  // hold these titles.
  tr::write_tracks(scene, std::move(*tracks));
  vl_engine::tracks::remove_title_card(scene, slice);
  pj::Array ids;
  for (const std::string& id : removed) ids.push_back(pj::Value(id));
  return ToolOutput::changed_str(pj::Object{{"ok", true}, {"removed_titles", std::move(ids)}}, "Removed a title card");
}

ToolResult set_transition_tool(ToolContext& context, const pj::Value& input) {
  auto kind = read_choice(input, "kind", kTransitionKinds);
  if (!kind) return vl::Err(std::move(kind.error()));
  // read_choice answers in two layers: an error for a bad value, and an empty optional when kind
  // is absent.
  if (!*kind) return vl::Err(std::string("`kind` is required"));
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  std::optional<std::size_t> index = whole_index(input);
  auto at_ms = tools::optional_number(input, "at_ms");
  if (!at_ms) return vl::Err(std::move(at_ms.error()));
  // index wins over at_ms, yet an at_ms of the wrong type has already failed the call above.
  if (!index && *at_ms) {
    // Compares with clip starts and takes the first match. The start of clip 0 counts, so at_ms 0
    // selects the first clip and its fade from black.
    const auto cut = std::ranges::find_if(segments, [&](const vl_engine::TimelineSegment& s) {
      return std::abs(s.output_start_ms - **at_ms) <= kCutToleranceMs;
    });
    if (cut == segments.end()) return vl::Err(no_cut_message(**at_ms));
    index = cut->slice_index;
  }
  if (!index) return vl::Err(std::string("give the clip `index` or the cut's `at_ms`"));
  if (*index >= scene.slices.size())
    return vl::Err("there is no clip " + count_text(*index) + " (the video has " + count_text(scene.slices.size()) + ")");

  vl_project::Slice& slice = scene.slices[*index];
  // Comes before the first-clip rule, so that a fade on clip 0 can be taken off again. duration_ms
  // is not read in this case.
  if (**kind == "none") {
    slice.transition.reset();
    return ToolOutput::changed(pj::Object{{"ok", true}}, "Hard cut into clip " + count_text(*index));
  }
  if (*index == 0 && **kind != "fade-black")
    return vl::Err(std::string("the first clip has nothing before it: only fade-black (fade in from black) works there"));
  // Read before the slice is touched, so a bad duration leaves the old transition in place.
  auto duration = tools::optional_number(input, "duration_ms");
  if (!duration) return vl::Err(std::move(duration.error()));
  // Replaces an earlier transition whole: without duration_ms the length goes back to 500, and
  // 5000 is held to 2000.
  slice.transition = vl_project::Transition{
      vl_json::KeptEnum<vl_project::TransitionKind>(std::string_view(**kind)),
      std::clamp(duration->value_or(kDefaultTransitionMs), kShortestTransitionMs, kLongestTransitionMs)};
  // Only the summary text changes: fade-black at 4000 ms reads as fade black at 0:04.0.
  std::string label = **kind;
  std::ranges::replace(label, '-', ' ');
  const double start = *index < segments.size() ? segments[*index].output_start_ms : 0;
  return ToolOutput::changed(pj::Object{{"ok", true}}, label + " at " + tools::format_time(start));
}

}  // namespace vl_agent::layers
