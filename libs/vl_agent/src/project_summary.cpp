/*
 * Condenses the first scene of a project into one JSON object, with its items placed in timeline
 * milliseconds. The segments are built once from the scene's slices and handed to each entry
 * builder, which maps recording times through them; a time that falls in a cut becomes null. The
 * project must have at least one scene, since the first is taken without a check.
 */
#include "vl_agent/project_summary.h"

#include "vl_agent/item_lookup.h"
#include "vl_agent/tool_entry.h"
#include "vl_json/object_ops.h"
#include "vl_project/media.h"
#include "vl_project/scene.h"
#include "vl_project/tracks.h"

#include <algorithm>

namespace vl_agent::tools {

namespace pj = vl_json;

namespace {

// The segment gives the times and the slice gives the transition and card. time_scale is timeline
// time per recording time, so the speed is its inverse: a scale of 0.5 means speed 2.
pj::Value clip_entry(const vl_project::Slice& slice, const vl_engine::TimelineSegment& s) {
  // A default Value is null, so the key is still present when the slice has no transition.
  pj::Value transition;
  if (slice.transition)
    transition = pj::Object{{"kind", slice.transition->kind.text()}, {"durationMs", slice.transition->duration_ms}};
  // Null means no title card; an object whose background is null means a card without a background
  // of its own.
  pj::Value card;
  if (slice.card)
    card = pj::Object{{"background", slice.card->background ? pj::Value(*slice.card->background) : pj::Value()}};
  return pj::Object{{"index", static_cast<std::uint64_t>(s.slice_index)},
                    {"startMs", rounded_ms(s.output_start_ms)},
                    {"endMs", rounded_ms(s.output_end_ms)},
                    {"sourceStartMs", rounded_ms(s.source_start_ms)},
                    {"sourceEndMs", rounded_ms(s.source_end_ms)},
                    {"speed", rounded_ms(1 / s.time_scale)},
                    {"transition", std::move(transition)},
                    {"titleCard", std::move(card)}};
}

// "startMs" and "endMs" of a zoom, mask or camera layout: where its source range shows.
void add_span(pj::Object& entry, std::span<const vl_engine::TimelineSegment> segments, double start_ms,
              double end_ms) {
  // Both keys are written even when no part of the range is left, so a reader sees null times
  // instead of missing ones.
  const TimelineSpan span = timeline_span(segments, start_ms, end_ms);
  entry.insert("startMs", span.found ? rounded_ms(span.start_ms) : pj::Value());
  entry.insert("endMs", span.found ? rounded_ms(span.end_ms) : pj::Value());
}

pj::Value zoom_entry(const vl_project::Zoom& zoom, std::span<const vl_engine::TimelineSegment> segments) {
  pj::Object entry{{"id", zoom.id}};
  add_span(entry, segments, zoom.source_start_ms, zoom.source_end_ms);
  // Each type other than Manual counts as following the cursor.
  const bool manual = zoom.type == vl_project::ZoomType::Manual;
  pj::Value target;
  // A target point stored on a zoom that is not manual is left out, because it does not steer that
  // zoom.
  if (manual && zoom.manual_target_point)
    target = pj::Object{{"x", zoom.manual_target_point->x}, {"y", zoom.manual_target_point->y}};
  entry.insert("level", zoom.zoom);
  entry.insert("followsCursor", !manual);
  entry.insert("target", std::move(target));
  entry.insert("disabled", zoom.is_disabled);
  return entry;
}

pj::Value mask_entry(const vl_project::Mask& mask, std::span<const vl_engine::TimelineSegment> segments) {
  pj::Object entry{{"id", mask.id}};
  add_span(entry, segments, mask.source_start_ms, mask.source_end_ms);
  // Each type other than "highlight" is reported as "blur", so a new mask type needs its own case
  // here.
  entry.insert("kind", mask.type == "highlight" ? "highlight" : "blur");
  entry.insert("disabled", mask.is_disabled);
  return entry;
}

pj::Value layout_entry(const vl_project::Layout& layout, std::span<const vl_engine::TimelineSegment> segments) {
  pj::Object entry{{"id", layout.id}};
  add_span(entry, segments, layout.source_start_ms, layout.source_end_ms);
  entry.insert("type", layout.type);
  entry.insert("disabled", layout.is_disabled);
  return entry;
}

// Where a layer clip starts on the timeline: a pinned clip at its moment of the recording (none
// when that moment is cut away), any other at its own start.
std::optional<double> layer_clip_start(const vl_project::Clip& clip, std::span<const vl_engine::TimelineSegment> segments) {
  // Without a link the stored start is already a timeline time and needs no mapping.
  if (!clip.link) return clip.output_start_ms;
  const double at = clip.link->source_ms;
  // The range is half-open, so a moment on the border of two adjoining segments belongs to the
  // later one. For a segment with source 4000 to 8000, output start 1000 and scale 0.5, a pin at
  // 6000 lands at 1000 + 2000 * 0.5 = 2000. If two segments show the same moment, the first in the
  // list wins.
  for (const vl_engine::TimelineSegment& s : segments)
    if (s.source_start_ms <= at && at < s.source_end_ms) return s.output_start_ms + (at - s.source_start_ms) * s.time_scale;
  return std::nullopt;
}

pj::Value anim_kind(const std::optional<vl_project::ClipAnim>& anim) { return anim ? pj::Value(anim->kind) : pj::Value(); }

// Returns a view into the given path: "a/b.png" gives "b.png", and a path without a slash comes
// back whole. The path must outlive the result.
std::string_view file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

pj::Value layer_clip_entry(const vl_project::Clip& clip, const vl_project::Track& track, std::uint64_t lane,
                           std::span<const vl_project::MediaItem> media,
                           std::span<const vl_engine::TimelineSegment> segments) {
  // Only a pinned clip can lack a start, so hiddenBecauseCut is true just for a pin whose moment
  // is cut. The end is the start plus the clip's own output length and is not mapped through the
  // segments, so a cut after the pin does not shorten it.
  const std::optional<double> start = layer_clip_start(clip, segments);
  pj::Object entry{{"id", clip.id},
                   {"lane", lane},
                   {"startMs", start ? rounded_ms(*start) : pj::Value()},
                   {"endMs", start ? rounded_ms(*start + clip.output_length()) : pj::Value()},
                   {"pinned", clip.link.has_value()},
                   {"hiddenBecauseCut", !start.has_value()},
                   {"laneHidden", track.hidden},
                   {"animIn", anim_kind(clip.anim_in)},
                   {"animOut", anim_kind(clip.anim_out)}};
  // The group lives in the clip's extra fields, where its type is not guaranteed; anything but
  // non-empty text leaves the key out.
  const pj::Value* group = pj::object_get(clip.extra, "vlGroup");
  if (group && group->is_string() && !group->as_string().empty()) entry.insert("group", group->as_string());
  // A clip with text ends here, so the file and placement keys below appear only on overlays.
  if (const std::optional<vl_project::TextStyle>& text = clip.text) {
    entry.insert("content", text->content);
    entry.insert("subtitle", text->subtitle);
    entry.insert("font", text->font);
    entry.insert("sizeRatio", text->size_ratio);
    entry.insert("align", text->align);
    entry.insert("position", pj::Object{{"x", text->position01.x}, {"y", text->position01.y}});
    return entry;
  }
  // A clip without a media id, or with an id not in the scene's list, still gets an entry, with
  // null file and kind.
  const vl_project::MediaItem* item = clip.media ? find_by_id(media, *clip.media) : nullptr;
  entry.insert("file", item ? pj::Value(file_name(item->path)) : pj::Value());
  entry.insert("kind", item ? pj::Value(item->kind == vl_project::MediaKind::Video ? "video" : "image") : pj::Value());
  entry.insert("placement", clip.placement ? pj::Value(*clip.placement) : pj::Value());
  entry.insert("backdropBlur", clip.backdrop_blur);
  entry.insert("backdropDim", clip.backdrop_dim);
  return entry;
}

}  // namespace

pj::Value project_summary(const ToolContext& context) {
  const vl_project::Scene& scene = context.project.scenes.front();
  const std::vector<vl_engine::TimelineSegment> segments = vl_engine::timeline::build_segments(scene.slices);

  pj::Array clips;
  // The slice is found through slice_index, not by position in the segment list. A slice that
  // yields no segment is not listed.
  for (const vl_engine::TimelineSegment& s : segments) clips.push_back(clip_entry(scene.slices[s.slice_index], s));

  const std::vector<vl_project::MediaItem> media = vl_project::tracks::read_media(scene);
  pj::Array titles;
  pj::Array overlays;
  // Lanes count layer tracks only: with one other track followed by two layer tracks, the lanes
  // are 0 and 1. Titles and overlays share this numbering, and a layer track without clips still
  // uses up a number.
  std::uint64_t lane = 0;
  for (const vl_project::Track& track : vl_project::tracks::read_tracks(scene)) {
    if (!vl_project::tracks::is_layer_track(track)) continue;
    for (const vl_project::Clip& clip : track.clips)
      (clip.text ? titles : overlays).push_back(layer_clip_entry(clip, track, lane, media, segments));
    ++lane;
  }

  pj::Array zooms;
  for (const vl_project::Zoom& zoom : scene.zooms) zooms.push_back(zoom_entry(zoom, segments));
  pj::Array masks;
  for (const vl_project::Mask& mask : scene.masks) masks.push_back(mask_entry(mask, segments));
  pj::Array layouts;
  for (const vl_project::Layout& layout : scene.layouts) layouts.push_back(layout_entry(layout, segments));

  // The duration is the end of the last segment, or 0 when there are no segments.
  return pj::Object{{"name", context.project.name},
                    {"durationMs", segments.empty() ? pj::Value(0.0) : rounded_ms(segments.back().output_end_ms)},
                    {"clips", std::move(clips)},
                    {"titles", std::move(titles)},
                    {"overlays", std::move(overlays)},
                    {"zooms", std::move(zooms)},
                    {"masks", std::move(masks)},
                    {"cameraLayouts", std::move(layouts)},
                    {"audio", items::audio_summary(context, segments)},
                    {"hasTranscript", !context.transcript_words.empty()},
                    {"hasClicksForAutoZoom", !context.auto_zoom_candidates.empty()},
                    {"answersToUndo", static_cast<std::uint64_t>(context.answer_snapshots.size())}};
}

}  // namespace vl_agent::tools
