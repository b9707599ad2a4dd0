/*
 * Converts scenes of the V3 layout into Scene values. read_scenes_v3 parses the outer shape, then
 * scene_from_v3 hands the raw entry arrays to one converter per item kind. Those share a lenient
 * style: an entry without a usable start is dropped, while other missing or mistyped values take a
 * default, so one bad entry does not stop the conversion. Keys unknown to the new scene are
 * carried along in its extra object.
 */
#include "vl_project/scene_v3.h"

#include "vl_project/ids.h"
#include "vl_json/object_ops.h"
#include "vl_project/new_items.h"

#include <cmath>

namespace vl_project {
namespace {

// The lenient value rules of the conversion: a value of another kind counts as missing.
std::optional<double> number_at(const vl_json::Object& o, std::string_view key) {
  // Null covers a missing key; the kind check also turns text such as "12" into no value instead
  // of converting it.
  const vl_json::Value* v = o.get(key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->as_double();
}
std::optional<bool> bool_at(const vl_json::Object& o, std::string_view key) {
  const vl_json::Value* v = o.get(key);
  if (v == nullptr || !v->is_bool()) return std::nullopt;
  return v->as_bool();
}
std::optional<std::string> text_at(const vl_json::Object& o, std::string_view key) {
  const vl_json::Value* v = o.get(key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}
// Keeps a saved id so references to the item still hold; a generated one differs on each
// conversion. An empty saved id is kept too.
std::string id_or_new(const vl_json::Object& o) {
  if (auto id = text_at(o, "id")) return std::move(*id);
  return new_id();
}

// Entries name their start in one of two ways; startTime wins when both are numbers, and a
// mistyped startTime falls through to sourceStartMs.
std::optional<double> start_of(const vl_json::Object& o) {
  if (auto s = number_at(o, "startTime")) return s;
  return number_at(o, "sourceStartMs");
}

// A missing or unknown type becomes the overlay layout, the one that shows both screen and camera.
std::string layout_type_from_v3(const vl_json::Object& o) {
  const auto type = text_at(o, "type");
  if (type == "only-screen") return "screen-only";
  if (type == "only-camera") return "fullscreen-camera";
  return "camera-overlay";
}

template <class T, class F>
std::vector<T> convert_each(const vl_json::Array& entries, F&& convert) {
  // Keeps the input order and leaves out entries for which convert returns nothing, so the result
  // can be shorter than the input.
  std::vector<T> out;
  for (const vl_json::Value& entry : entries)
    if (auto r = convert(entry)) out.push_back(std::move(*r));
  return out;
}

}  // namespace

// Moves a free camera position onto a grid of 0, 0.5 and 1 per axis: {0.2, 0.9} becomes {0, 1} and
// {0.5, 0.1} becomes {0.5, 0}.
Point snap_camera_anchor(Point p) {
  // The exact centre is the one grid point not kept: it maps to {1, 1}. This has to come before
  // the snapping, which would give {0.5, 0.5}. A point merely near the centre, such as {0.4, 0.6},
  // still snaps to the middle.
  if (std::abs(p.x - 0.5) < 1e-9 && std::abs(p.y - 0.5) < 1e-9) return {1, 1};
  const auto snap = [](double c) {
    constexpr double kThird = 1.0 / 3.0;
    constexpr double kTwoThirds = 2.0 / 3.0;
    // The comparisons are strict, so a coordinate exactly on a third belongs to the middle.
    if (c < kThird) return 0.0;
    if (c > kTwoThirds) return 1.0;
    return 0.5;
  };
  return {snap(p.x), snap(p.y)};
}

vl::Result<std::vector<SceneV3>, vl_json::Error> read_scenes_v3(const vl_json::Value& scenes) {
  return vl_json::read_value<std::vector<SceneV3>>(scenes);
}

// Start and end are looked up separately, so mixed key styles work: sourceStartMs 100 with endTime
// 500 gives {100, 500}. The order of the two is not checked.
std::optional<std::pair<double, double>> read_source_range_v3(const vl_json::Value& entry) {
  if (!entry.is_object()) return std::nullopt;
  const vl_json::Object& o = entry.as_object();
  const auto start = start_of(o);
  if (!start) return std::nullopt;
  auto end = number_at(o, "endTime");
  if (!end) end = number_at(o, "sourceEndMs");
  // A missing end gives an empty range at the start rather than dropping the entry.
  return std::pair{*start, end.value_or(*start)};
}

std::vector<Mask> mask_from_v3(const vl_json::Array& entries) {
  return convert_each<Mask>(entries, [](const vl_json::Value& entry) -> std::optional<Mask> {
    const auto range = read_source_range_v3(entry);
    if (!range) return std::nullopt;
    // A range was found only if the entry is an object, so the converters that begin with
    // read_source_range_v3 can call as_object without testing again.
    const vl_json::Object& o = entry.as_object();
    // Bounds that are missing or unreadable leave the list empty; the mask itself is still kept.
    std::vector<Rect> bounds;
    if (const vl_json::Value* b = o.get("bounds"))
      if (auto rects = read_rect_list(*b)) bounds = std::move(*rects);
    // Any type other than "highlight", including none, becomes a sensitive-data mask, so an
    // unclear mask hides content instead of pointing at it.
    Mask mask = new_mask(text_at(o, "type") == "highlight" ? "highlight" : "sensitive-data", range->first,
                         range->second, std::move(bounds));
    // Set after new_mask so that the entry's own values win over whatever the new mask starts
    // with.
    mask.id = id_or_new(o);
    mask.is_disabled = bool_at(o, "isDisabled").value_or(false);
    mask.blur = number_at(o, "blur").value_or(32);
    mask.highlight_mask_opacity = number_at(o, "highlightMaskOpacity").value_or(0.5);
    return mask;
  });
}

std::vector<Zoom> zoom_from_v3(const vl_json::Array& entries) {
  return convert_each<Zoom>(entries, [](const vl_json::Value& entry) -> std::optional<Zoom> {
    const auto range = read_source_range_v3(entry);
    if (!range) return std::nullopt;
    const vl_json::Object& o = entry.as_object();
    Zoom zoom;
    zoom.source_start_ms = range->first;
    zoom.source_end_ms = range->second;
    zoom.manual_target_point = read_optional_point(o.get("manualTargetPoint"));
    // Entries without a readable target point may carry an area instead; its centre becomes the
    // target. An area with x 0.2 and width 0.4 gives x 0.4. With neither, the target stays unset.
    if (!zoom.manual_target_point) {
      if (const vl_json::Value* area = o.get("manualZoomArea"))
        if (auto r = read_rect(*area)) zoom.manual_target_point = Point{r->x + r->width * 0.5, r->y + r->height * 0.5};
    }
    // The saved text is passed on as it is, without a check here against the known zoom types.
    zoom.type = vl_json::KeptEnum<ZoomType>(text_at(o, "type").value_or("follow-click-groups"));
    zoom.id = id_or_new(o);
    zoom.zoom = number_at(o, "zoom").value_or(2);
    zoom.is_disabled = bool_at(o, "isDisabled").value_or(false);
    zoom.has_instant_animation = bool_at(o, "hasInstantAnimation").value_or(false);
    return zoom;
  });
}

// Serves both sources of layouts in scene_from_v3, the layouts list and the camera modes, which
// therefore share one entry shape.
std::vector<Layout> layout_from_v3(const vl_json::Array& entries) {
  return convert_each<Layout>(entries, [](const vl_json::Value& entry) -> std::optional<Layout> {
    const auto range = read_source_range_v3(entry);
    if (!range) return std::nullopt;
    const vl_json::Object& o = entry.as_object();
    Layout layout = new_camera_layout(layout_type_from_v3(o), range->first, range->second);
    layout.id = id_or_new(o);
    layout.is_disabled = bool_at(o, "isDisabled").value_or(false);
    // A missing or unreadable position falls back to {1, 1}, the same anchor that an exact centre
    // gets.
    const Point anchor = snap_camera_anchor(read_optional_point(o.get("cameraPositionPoint")).value_or(Point{1, 1}));
    // Whole numbers as integers, as a new layout holds them and as a save writes them, so that
    // a migrated project equals itself saved and opened again.
    vl_json::Value position = write_point(anchor.x, anchor.y);
    vl_json::integral_floats_to_ints(position);
    // Goes in after new_camera_layout, so the migrated position replaces the one a new layout
    // holds.
    vl_json::object_insert(layout.camera_overlay, "overlayCameraPosition01", std::move(position));
    return layout;
  });
}

// Takes need only a start: their length comes from voiceoverDurationMs, so no end key is read and
// the range helper is not used.
std::vector<VoiceOver> voice_over_from_v3(const vl_json::Array& entries) {
  return convert_each<VoiceOver>(entries, [](const vl_json::Value& entry) -> std::optional<VoiceOver> {
    if (!entry.is_object()) return std::nullopt;
    const vl_json::Object& o = entry.as_object();
    const auto start = start_of(o);
    if (!start) return std::nullopt;
    VoiceOver take;
    take.source_start_ms = *start;
    take.id = id_or_new(o);
    take.voiceover_duration_ms = number_at(o, "voiceoverDurationMs").value_or(0);
    take.is_disabled = bool_at(o, "isDisabled").value_or(false);
    take.file_name = text_at(o, "fileName").value_or("");
    take.time_scale = number_at(o, "timeScale").value_or(1);
    take.volume = number_at(o, "volume").value_or(1);
    // The source is cloned whole, whatever its kind, which keeps keys this code does not know.
    // Only a missing source is filled in as a microphone recording.
    if (const vl_json::Value* source = o.get("source")) {
      take.source = vl_json::value_clone(*source);
    } else {
      take.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("microphone")}});
    }
    take.attach_mode = text_at(o, "attachMode").value_or("first-frame");
    // Defaults to true, unlike the other flags, so an entry without the key hides the recording.
    take.hide_recording = bool_at(o, "hideRecording").value_or(true);
    return take;
  });
}

// Leaves v3 untouched: lists and kept values are cloned or converted into the new scene, which
// shares nothing with the old one.
Scene scene_from_v3(const SceneV3& v3) {
  Scene scene;
  scene.type = "recording";
  scene.id = v3.id;
  scene.name = v3.name;
  scene.index = v3.session_index;
  scene.zooms = zoom_from_v3(v3.zoom_ranges);
  scene.slices = clone_slices(v3.slices);
  // A layouts list that is present but empty still wins; camera modes count only when there is no
  // layouts list. With neither, the scene has no layouts.
  if (v3.layouts) {
    scene.layouts = layout_from_v3(*v3.layouts);
  } else if (v3.camera_modes) {
    scene.layouts = layout_from_v3(*v3.camera_modes);
  }
  scene.masks = mask_from_v3(v3.masks);
  scene.voice_overs = voice_over_from_v3(v3.voice_overs);
  // Keys of the new scene that the old layout lacks ("index", "zooms") sit among its kept keys;
  // kept, they would be written over the new scene's own members and the saved file would not
  // open.
  for (const vl_json::Member& m : v3.extra)
    if (!vl_json::names_key<Scene>(m.key)) scene.extra.insert(m.key, vl_json::value_clone(m.value));
  // The suggestions have no member in the new scene, so they travel in extra, added after the kept
  // keys; an empty list writes no key.
  if (!v3.resolved_typing_speed_increase_suggestions.empty())
    vl_json::object_insert(scene.extra, "resolvedTypingSpeedIncreaseSuggestions",
                        vl_json::Value(vl_json::value_clone(v3.resolved_typing_speed_increase_suggestions)));
  return scene;
}

}  // namespace vl_project
