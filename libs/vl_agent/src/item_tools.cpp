/*
 * Dispatches item tool calls by name, removes items from the first scene, and holds the range
 * reading that mask and layout updates share. A removal gathers the scene's lists in one Removal,
 * takes items out by kind and then by id while counting them, and writes the separately read lists
 * back at the end. An update finds its item by id, fills in a missing edge from the current range
 * and checks the result against the other items.
 */
#include "vl_agent/item_tools.h"

#include "item_executors.h"
#include "item_tool_parts.h"

#include "vl_agent/item_lookup.h"
#include "vl_agent/span_check.h"
#include "vl_agent/tool_args.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/lane_rows.h"
#include "vl_project/track_edits.h"

#include <algorithm>
#include <utility>

namespace vl_agent::items {

namespace pj = vl_json;
namespace tracks = vl_project::tracks;
using tools::ToolOutput;

namespace {

constexpr tools::NamedTool kItemTools[] = {
    {"add_mask", add_mask_tool},
    {"update_mask", update_mask_tool},
    {"add_layout", add_layout_tool},
    {"update_layout", update_layout_tool},
    {"remove", remove_tool},
    {"set_audio_detached", set_audio_detached_tool},
    {"update_audio", update_audio_tool},
    {"add_narration", add_narration_tool},
    {"update_narration", update_narration_tool},
    {"set_music", set_music_tool},
    {"add_music", add_music_tool},
};

// What remove works on: the first scene's lists read once, written back at the end. A list that
// cannot be read stays out (none here) and is left as it is stored.
struct Removal {
  // Zooms, masks, layouts and voice-overs are edited in place through this reference; the optional
  // lists below are copies that take effect only when written back.
  vl_project::Scene& scene;
  std::optional<std::vector<vl_project::MusicClip>> music;
  std::optional<std::vector<vl_project::AudioClip>> audio_clips;  // present while detached
  std::optional<std::vector<vl_project::Track>> tracks;
  std::size_t count = 0;
};

template <class Items>
std::size_t take_all(Items& items) {
  const std::size_t n = items.size();
  items.clear();
  return n;
}

// Drops the layer tracks `is_kind` picks with their clips; the clips count.
template <class Pick>
std::size_t take_tracks(std::optional<std::vector<vl_project::Track>>& list, Pick is_kind) {
  if (!list) return 0;
  std::size_t clips = 0;
  std::erase_if(*list, [&](const vl_project::Track& t) {
    if (!is_kind(t)) return false;
    clips += t.clips.size();
    return true;
  });
  return clips;
}

bool is_title_track(const vl_project::Track& t) { return t.kind == vl_project::ItemTrackKind::Text; }
bool is_overlay_track(const vl_project::Track& t) {
  return t.kind == vl_project::ItemTrackKind::Video && t.role == "overlay";
}

// A name accepted by remove's "all" and the function that empties that kind and returns how many
// items went.
struct RemovableKind {
  std::string_view name;
  std::size_t (*take)(Removal&);
};

// removable_kinds lists these names in this order, and remove_tool looks "all" up here, so an
// entry added here reaches both.
constexpr RemovableKind kRemovableKinds[] = {
    {"zooms", [](Removal& r) { return take_all(r.scene.zooms); }},
    {"masks", [](Removal& r) { return take_all(r.scene.masks); }},
    {"layouts", [](Removal& r) { return take_all(r.scene.layouts); }},
    {"voice_overs", [](Removal& r) { return take_all(r.scene.voice_overs); }},
    {"music", [](Removal& r) { return r.music ? take_all(*r.music) : 0; }},
    {"audio_clips", [](Removal& r) { return r.audio_clips ? take_all(*r.audio_clips) : 0; }},
    {"titles", [](Removal& r) { return take_tracks(r.tracks, is_title_track); }},
    {"overlays", [](Removal& r) { return take_tracks(r.tracks, is_overlay_track); }},
};

template <class Items>
std::size_t take_ids(Items& items, const std::vector<std::string_view>& ids) {
  return std::erase_if(items, [&](const auto& item) { return std::ranges::find(ids, item.id) != ids.end(); });
}

// Looks for the ids in all the lists, since the caller does not say which kind an id belongs to.
// An id found in two lists removes and counts both items, and one that matches nothing is passed
// over.
void take_listed(Removal& r, const std::vector<std::string_view>& ids) {
  if (ids.empty()) return;
  r.count += take_ids(r.scene.zooms, ids);
  r.count += take_ids(r.scene.masks, ids);
  r.count += take_ids(r.scene.layouts, ids);
  r.count += take_ids(r.scene.voice_overs, ids);
  if (r.music) r.count += take_ids(*r.music, ids);
  if (r.audio_clips) {
    r.count += take_ids(*r.audio_clips, ids);
    // Taking clips out can leave gaps in the layers, so they are closed up once the listed clips
    // are gone.
    tracks::compact_audio_layers(*r.audio_clips);
  }
  if (r.tracks)
    for (std::string_view id : ids) r.count += tracks::remove_clip(*r.tracks, id) ? 1 : 0;
}

// The texts of the "ids" list, in order; other elements are skipped.
std::vector<std::string_view> listed_ids(const pj::Value& input) {
  std::vector<std::string_view> ids;
  const pj::Value* list = input.find("ids");
  if (!list || !list->is_array()) return ids;
  for (const pj::Value& id : list->as_array())
    if (id.is_string()) ids.push_back(id.as_string());
  return ids;
}

}  // namespace

std::vector<std::string_view> removable_kinds() {
  std::vector<std::string_view> names;
  for (const RemovableKind& kind : kRemovableKinds) names.push_back(kind.name);
  return names;
}

std::optional<ToolResult> run_item_tool(ToolContext& context, std::string_view name, const pj::Value& input) {
  return tools::run_named(kItemTools, context, name, input);
}

// Reads the new timeline range of an update and converts it to source time. No value means that
// neither edge was given and the item stays where it is.
vl::Result<std::optional<tools::SourceRange>, std::string> read_update_range(
    std::span<const vl_engine::TimelineSegment> segments, const pj::Value& input, double source_start_ms,
    double source_end_ms) {
  auto start = tools::optional_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto end = tools::optional_number(input, "end_ms");
  if (!end) return vl::Err(std::move(end.error()));
  if (!*start && !*end) return std::optional<tools::SourceRange>();
  const tools::TimelineSpan shown = tools::timeline_span(segments, source_start_ms, source_end_ms);
  // A missing edge keeps its present place on the timeline: an item shown from 2000 to 5000 with
  // only end_ms 6000 becomes 2000 to 6000. The fallback is in timeline time because the arguments
  // are.
  auto range = tools::parse_range(segments, start->value_or(shown.start_ms), end->value_or(shown.end_ms));
  if (!range) return vl::Err(std::move(range.error()));
  return std::optional<tools::SourceRange>(*range);
}

vl::Result<ItemUpdate, std::string> item_update(const vl_project::Project& project, const pj::Value& input,
                                                const std::vector<tools::ItemSpan>& spans, std::string_view kind) {
  auto id = tools::require_id(input);
  if (!id) return vl::Err(std::move(id.error()));
  const tools::ItemSpan* span = tools::find_by_id(spans, *id);
  if (!span) return vl::Err("no " + std::string(kind) + " " + std::string(*id));
  const auto segments = vl_engine::timeline::build_segments(project.scenes.front().slices);
  auto range = read_update_range(segments, input, span->source_start_ms, span->source_end_ms);
  if (!range) return vl::Err(std::move(range.error()));
  // Only a changed range is checked; the item's own id goes along because its old span is still in
  // `spans`.
  if (*range)
    if (auto free = tools::check_range_free(project, spans, kind, (*range)->start_ms, (*range)->end_ms, *id); !free)
      return vl::Err(std::move(free.error()));
  // find_by_id returned a pointer into `spans`, so the distance from its start is the item's
  // index.
  return ItemUpdate{static_cast<std::size_t>(span - spans.data()), *range};
}

// Removes a whole kind named by "all", items listed in "ids", or both in one call, and fails when
// nothing matched.
ToolResult remove_tool(ToolContext& context, const pj::Value& input) {
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  Removal r{scene, {}, {}, {}, 0};
  // Without music there are no parts to remove, and a part list kept for a later track stays.
  if (context.project.config.audio.background_audio_file_name)
    if (auto music = editable_music_parts(context.project, segments)) r.music = std::move(*music);
  // A list that fails to read leaves its optional empty, so it is skipped below and the other
  // kinds can still be removed.
  if (auto clips = editable_audio_clips(scene)) r.audio_clips = std::move(*clips);
  if (auto list = tracks::read_tracks_for_edit(scene)) r.tracks = std::move(*list);

  if (const std::optional<std::string_view> all = tools::text_member(input, "all")) {
    const auto kind = std::ranges::find(kRemovableKinds, *all, &RemovableKind::name);
    if (kind == std::end(kRemovableKinds)) return vl::Err("unknown kind " + std::string(*all));
    // "all" runs before the ids, so an item covered by both is already gone when its id is looked
    // up and is counted once.
    r.count += kind->take(r);
  }
  take_listed(r, listed_ids(input));
  if (r.tracks) tracks::write_tracks(scene, std::move(*r.tracks));
  if (r.count == 0) return vl::Err(std::string("nothing matched: check the ids with get_project"));

  if (r.music && r.music->empty()) {
    // The last part gone means no music at all, not a whole-timeline part coming back.
    context.project.config.audio.background_audio_file_name.reset();
    tracks::write_music_clips(scene, std::nullopt);
  } else if (r.music) {
    tracks::write_music_clips(scene, r.music);
  }
  // Emptied audio clips are passed on as an empty list, not as none, because a present list is
  // what marks the audio as detached.
  if (r.audio_clips) tracks::write_audio_clips(scene, r.audio_clips);
  const std::string n = std::to_string(r.count);
  return ToolOutput::changed(pj::Object{{"removed", static_cast<long long>(r.count)}},
                             r.count == 1 ? "Removed 1 item" : "Removed " + n + " items");
}

}  // namespace vl_agent::items
