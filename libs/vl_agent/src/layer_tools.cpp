// The layer executor's name table and the four tools that add, change and remove titles and
// overlays on the first scene's item tracks.

#include "layer_executors.h"

#include "vl_agent/animation_args.h"
#include "vl_agent/edit_helpers.h"
#include "vl_agent/layer_tools.h"
#include "vl_agent/register_media.h"
#include "vl_agent/time_text.h"
#include "vl_agent/tool_output.h"
#include "vl_core/unicode.h"
#include "vl_project/media.h"
#include "vl_project/new_items.h"
#include "vl_project/track_edits.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::layers {

namespace pj = vl_json;
namespace tr = vl_project::tracks;

namespace {

// The shortest time a title or overlay may show; fit_to_timeline refuses anything below it, even
// when the end of the video caused the cut.
constexpr double kMinLayerMs = 200;
constexpr double kDefaultTitleMs = 3000;
constexpr double kDefaultPictureMs = 4000;
constexpr std::string_view kDash = " \u2013 ";

// The names are what a tool call carries, so each must equal the name in its definition. A tool
// without an entry here is not found by run_layer_tool.
constexpr tools::NamedTool kLayerTools[] = {
    {"add_title", add_title_tool},
    {"set_format", set_format_tool},
    {"add_overlay", add_overlay_tool},
    {"update_clip", update_clip_tool},
    {"remove_clip", remove_clip_tool},
    {"add_title_card", add_title_card_tool},
    {"set_transition", set_transition_tool},
    {"remove_title_card", remove_title_card_tool},
};

std::string no_clip(std::string_view id) { return "no title or overlay " + std::string(id); }

// `pinned` as a flag; pinned when not given.
bool pinned_arg(const pj::Value& input) {
  // Only an explicit false unpins. A missing argument, null or a value of another type counts as
  // true.
  const pj::Value* v = input.is_object() ? input.find("pinned") : nullptr;
  return !(v && v->is_bool()) || v->as_bool();
}

std::optional<std::string> group_arg(const pj::Value& input) {
  if (const auto group = tools::text_member(input, "group")) return std::string(*group);
  return std::nullopt;
}

// The first line of a title without its accent stars, as the panel shows it.
std::string title_line(std::string_view content) {
  // Without a line break `find` gives npos and `substr` takes the whole text. The content "The
  // *probability*\r\nof success" comes out as "The probability": the cut leaves the carriage
  // return at the end, and the next step drops it.
  std::string_view line = content.substr(0, content.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string out;
  for (char c : line)
    if (c != '*') out += c;
  return out;
}

std::string span_text(const FittedSpan& span) {
  return tools::format_time(span.start_ms) + std::string(kDash) + tools::format_time(span.start_ms + span.length_ms);
}

vl::Result<std::vector<vl_project::MediaItem>, std::string> editable_media(const vl_project::Scene& scene) {
  auto media = tr::read_media_for_edit(scene);
  if (!media) return vl::Err("the project's media list cannot be read: " + media.error().message);
  return std::move(*media);
}

// Clips that only touch do not overlap: 0 to 1000 and 1000 to 2000 may share a lane, while 0 to
// 1001 and 1000 to 2000 may not.
bool overlaps(const vl_project::Clip& a, const vl_project::Clip& b) {
  return a.output_start_ms < b.output_end_ms() && b.output_start_ms < a.output_end_ms();
}

}  // namespace

std::optional<ToolResult> run_layer_tool(ToolContext& context, std::string_view name, const pj::Value& input) {
  return tools::run_named(kLayerTools, context, name, input);
}

vl::Result<std::vector<vl_project::Track>, std::string> editable_tracks(const vl_project::Scene& scene) {
  auto tracks = tr::read_tracks_for_edit(scene);
  if (!tracks) return vl::Err("the project's titles and overlays cannot be read: " + tracks.error().message);
  return std::move(*tracks);
}

// Checks the start and shortens the length to what is left of the video. On a 10000 ms timeline, a
// start of 9000 with a duration of 3000 gives 1000 ms; a start of 9900 leaves 100 ms and is
// refused. The start itself is never moved, which update_clip_tool relies on.
vl::Result<FittedSpan, std::string> fit_to_timeline(std::span<const vl_engine::TimelineSegment> segments,
                                                    double start_ms, double duration_ms) {
  const double length = vl_engine::timeline::timeline_end(segments);
  // Written as a negated test so that a NaN start is refused too. A timeline of length 0 refuses
  // every start.
  if (!(start_ms >= 0 && start_ms < length))
    return vl::Err("start " + tools::format_time(std::max(start_ms, 0.0)) + " is outside the video (" +
                   tools::format_time(length) + " long)");
  const double left = length - start_ms;
  // A NaN duration means up to the end of the video. It needs its own test because `std::min` with
  // NaN as its first argument returns NaN.
  const double fitted = std::isnan(duration_ms) ? left : std::min(duration_ms, left);
  if (!(fitted >= kMinLayerMs)) return vl::Err(std::string("a title or overlay must be at least 0.2 s long (and inside the video)"));
  return FittedSpan{start_ms, fitted};
}

// Links the clip to the moment of the recording that plays at its start, or leaves it at a fixed
// output time. It reads `output_start_ms`, so that must be final before the call. The old link is
// always dropped first, and none is set when unpinned, without segments, when the start falls on a
// title card, or when `locate` finds no source time.
void pin_clip(std::span<const vl_engine::TimelineSegment> segments, vl_project::Clip& clip, bool pinned) {
  clip.link.reset();
  if (segments.empty() || !pinned) return;
  const double t = clip.output_start_ms;
  if (segments[vl_engine::timeline::segment_index_at(segments, std::max(t, 0.0))].is_title_card) return;
  if (const std::optional<double> source = vl_engine::timeline::locate(segments, t)) clip.link = vl_project::Link{*source};
}

// Everything is checked and built on a new clip and a separate list of tracks. The scene changes
// only at write_tracks, so an error on the way leaves the project as it was.
ToolResult add_title_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> content = tools::text_member(input, "content");
  if (!content || vl::unicode::trim(*content).empty()) return vl::Err(std::string("`content` is required"));
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  auto start = tools::require_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto duration = tools::optional_number(input, "duration_ms");
  if (!duration) return vl::Err(std::move(duration.error()));
  auto span = fit_to_timeline(segments, *start, duration->value_or(kDefaultTitleMs));
  if (!span) return vl::Err(std::move(span.error()));
  auto tracks = editable_tracks(scene);
  if (!tracks) return vl::Err(std::move(tracks.error()));

  vl_project::Clip clip = tr::new_title_clip(span->start_ms, span->length_ms, std::string(*content));
  if (auto style = read_title_style(*clip.text, input); !style) return vl::Err(std::move(style.error()));
  // Runs after the style is read, because the arguments may have changed the text, size and
  // position it has to fit.
  fit_title_to_safe_area(project_platform(context.project), *clip.text);
  if (auto anim = read_animation(clip, input); !anim) return vl::Err(std::move(anim.error()));
  pin_clip(segments, clip, pinned_arg(input));
  tr::set_clip_group(clip, group_arg(input));
  // The id and the summary are taken here because the clip is moved into the tracks just below.
  const std::string id = clip.id;
  const std::string summary = "Title \"" + title_line(clip.text->content) + "\" " + span_text(*span);
  tr::add_overlay_clip(*tracks, std::move(clip));
  tr::write_tracks(scene, std::move(*tracks));
  return ToolOutput::changed(pj::Object{{"id", id}}, summary);
}

// The start is read early, but the span can be fitted only once the file is known, because a
// video's own length may be the default duration. Importing or probing therefore comes before the
// last checks, and the scene is changed after them.
ToolResult add_overlay_tool(ToolContext& context, const pj::Value& input) {
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  auto start = tools::require_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto host = tools::require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  auto tracks = editable_tracks(scene);
  if (!tracks) return vl::Err(std::move(tracks.error()));
  // An unreadable media list is refused before anything is copied into the project.
  if (auto media = editable_media(scene); !media) return vl::Err(std::move(media.error()));

  const std::optional<std::string_view> svg = tools::text_member(input, "svg");
  const std::optional<std::string_view> path = tools::text_member(input, "path");
  // Starts out as the error for a call with neither source; a usable `svg` or a `path` replaces
  // it. A blank `svg` falls through to `path`.
  HostResult<vl_project::MediaItem> item = vl::Err(std::string("give `path` (an image or video file) or `svg` (artwork you write)"));
  if (svg && !vl::unicode::trim(*svg).empty()) {
    item = (*host)->import_overlay(*svg);
  } else if (path) {
    item = (*host)->probe_file(*path);
  }
  if (!item) return vl::Err(std::move(item.error()));
  if (item->kind == vl_project::MediaKind::Audio)
    return vl::Err(std::string("that is an audio file: use import_file with use_as music, or add_narration"));

  // A video counts only when its length is known. One of 9000 ms without `duration_ms` asks for
  // 9000 and is cut to what is left of the timeline; an image or a video of unknown length asks
  // for 4000.
  const bool known_video = item->kind == vl_project::MediaKind::Video && item->duration_ms;
  auto duration = tools::optional_number(input, "duration_ms");
  if (!duration) return vl::Err(std::move(duration.error()));
  auto span = fit_to_timeline(segments, *start, duration->value_or(known_video ? *item->duration_ms : kDefaultPictureMs));
  if (!span) return vl::Err(std::move(span.error()));
  vl_project::Clip clip = tr::new_media_clip(*item, span->start_ms, span->length_ms);
  if (auto placement = read_overlay_placement(clip, input); !placement) return vl::Err(std::move(placement.error()));
  if (auto anim = read_animation(clip, input); !anim) return vl::Err(std::move(anim.error()));
  pin_clip(segments, clip, pinned_arg(input));
  tr::set_clip_group(clip, group_arg(input));

  // A path without a slash is kept whole: `rfind` gives npos, and adding 1 wraps it to 0.
  const std::string name = item->path.substr(item->path.rfind('/') + 1);
  // This call is handed the scene itself, so it waits until no check is left that could refuse the
  // overlay.
  tools::register_media(scene, *item);
  const std::string id = clip.id;
  tr::add_overlay_clip(*tracks, std::move(clip));
  tr::write_tracks(scene, std::move(*tracks));
  return ToolOutput::changed(pj::Object{{"id", id}}, "Overlay " + name + " " + span_text(*span));
}

// Edits a list of tracks read from the scene and writes it back at the end, so a refusal halfway
// discards the earlier changes too, the lane's hidden flag included.
ToolResult update_clip_tool(ToolContext& context, const pj::Value& input) {
  auto id = tools::require_id(input);
  if (!id) return vl::Err(std::move(id.error()));
  const std::optional<PlatformFormat> platform = project_platform(context.project);
  vl_project::Scene& scene = context.project.scenes.front();
  const auto segments = vl_engine::timeline::build_segments(scene.slices);
  auto tracks = editable_tracks(scene);
  if (!tracks) return vl::Err(std::move(tracks.error()));

  // Both pointers lead into `tracks` and hold only until a clip is erased or a clip or track is
  // added.
  vl_project::Track* track = nullptr;
  vl_project::Clip* clip = nullptr;
  for (vl_project::Track& t : *tracks) {
    auto it = std::ranges::find(t.clips, *id, &vl_project::Clip::id);
    if (it != t.clips.end()) {
      track = &t;
      clip = &*it;
      break;
    }
  }
  if (!clip) return vl::Err(no_clip(*id));
  if (const pj::Value* hidden = input.find("hidden"); hidden && hidden->is_bool()) track->hidden = hidden->as_bool();

  // A pinned clip is where its recording moment plays now, which may differ from its stored start.
  double current_start = clip->output_start_ms;
  // If a clip is stored at 5000 and 2000 ms of footage before it have since been cut, it now plays
  // at 3000, and that is the start to work from. When the moment has no output time any more, the
  // stored start stands.
  if (clip->link && !segments.empty())
    current_start = vl_engine::timeline::output_time_of(segments, clip->link->source_ms).value_or(current_start);
  auto start = tools::optional_number(input, "start_ms");
  if (!start) return vl::Err(std::move(start.error()));
  auto duration = tools::optional_number(input, "duration_ms");
  if (!duration) return vl::Err(std::move(duration.error()));
  const double start_ms = start->value_or(current_start);
  // The span is fitted again only when the call mentions timing, so a change of colour is not
  // refused for a clip that no longer fits the video.
  if (input.find("start_ms") || input.find("duration_ms")) {
    auto span = fit_to_timeline(segments, start_ms, duration->value_or(clip->output_length()));
    if (!span) return vl::Err(std::move(span.error()));
    clip->output_start_ms = span->start_ms;
    // The source range runs at the clip's speed: 3000 ms on screen at speed 2 from source start
    // 1000 ends at 7000. The floor of 0.01 keeps a speed of zero from giving an empty range.
    clip->source_end_ms = clip->source_start_ms + std::max(clip->speed, 0.01) * std::max(span->length_ms, kMinLayerMs);
    // A linked clip must be linked anew, or the next edit would compute its start from the old
    // moment. An unpinned clip stays unpinned.
    if (clip->link) pin_clip(segments, *clip, true);
  }
  if (clip->text) {
    if (auto style = read_title_style(*clip->text, input); !style) return vl::Err(std::move(style.error()));
    fit_title_to_safe_area(platform, *clip->text);
  } else if (auto placement = read_overlay_placement(*clip, input); !placement) {
    return vl::Err(std::move(placement.error()));
  }
  if (auto anim = read_animation(*clip, input); !anim) return vl::Err(std::move(anim.error()));
  // Without this test every edit that leaves out `group` would pass an empty optional on to
  // set_clip_group.
  if (input.find("group")) tr::set_clip_group(*clip, group_arg(input));
  if (const pj::Value* pinned = input.find("pinned"); pinned && pinned->is_bool()) {
    // The start worked out above is stored first, since pin_clip reads it. Unpinning thus leaves
    // the clip where it plays now and not at an outdated stored start. If the call also gave
    // timing, the value is the one already set.
    clip->output_start_ms = start_ms;
    pin_clip(segments, *clip, pinned->as_bool());
  }

  // A new time may run into a neighbour on the same lane. The clip is told apart by address, as it
  // would always overlap itself.
  const bool collides = std::ranges::any_of(track->clips, [&](const vl_project::Clip& other) {
    return &other != clip && overlaps(other, *clip);
  });
  if (collides) {
    // The clip is moved out before its slot is erased, and its index comes from the pointer's
    // distance to the start of the array. After the erase `clip` no longer points at it, and
    // adding the clip again may move the tracks, so neither pointer is used from here on.
    vl_project::Clip moved = std::move(*clip);
    track->clips.erase(track->clips.begin() + (clip - track->clips.data()));
    tr::add_overlay_clip(*tracks, std::move(moved));
    drop_empty_tracks(*tracks);
  }
  tr::write_tracks(scene, std::move(*tracks));
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Changed a title or overlay");
}

ToolResult remove_clip_tool(ToolContext& context, const pj::Value& input) {
  auto id = tools::require_id(input);
  if (!id) return vl::Err(std::move(id.error()));
  vl_project::Scene& scene = context.project.scenes.front();
  auto tracks = editable_tracks(scene);
  if (!tracks) return vl::Err(std::move(tracks.error()));
  // An unknown id returns before write_tracks, so the scene is rewritten only when a clip was
  // removed.
  if (!tr::remove_clip(*tracks, *id)) return vl::Err(no_clip(*id));
  tr::write_tracks(scene, std::move(*tracks));
  return ToolOutput::changed_str(pj::Object{{"ok", true}}, "Removed a title or overlay");
}

}  // namespace vl_agent::layers
