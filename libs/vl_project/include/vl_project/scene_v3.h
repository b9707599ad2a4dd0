#pragma once
// Scenes of version 3 projects: read strictly into SceneV3 (the entries of the range lists stay
// raw JSON), then converted leniently into version 4 scenes, dropping entries without a usable
// time and defaulting every other missing or malformed value.

#include "vl_project/scene.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vl_project {

struct SceneV3 {
  std::string id;
  std::string name;
  std::string type;  // required, but every converted scene is a "recording"
  std::uint32_t session_index = 0;
  vl_json::Array zoom_ranges;
  std::vector<Slice> slices;
  std::optional<vl_json::Array> layouts;
  std::optional<vl_json::Array> camera_modes;  // the older name of layouts
  vl_json::Array masks;
  vl_json::Array resolved_typing_speed_increase_suggestions;
  vl_json::Array voice_overs;
  vl_json::Object extra;
  friend bool operator==(const SceneV3&, const SceneV3&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::SceneV3> {
  static constexpr std::string_view name = "Scene";
  static constexpr auto extra = &vl_project::SceneV3::extra;
  static Array empty() { return Array(); }
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::SceneV3::id),
      required("name", &vl_project::SceneV3::name),
      required("type", &vl_project::SceneV3::type),
      defaulted("sessionIndex", &vl_project::SceneV3::session_index, [] { return std::uint32_t{0}; }),
      defaulted("zoomRanges", &vl_project::SceneV3::zoom_ranges, empty),
      defaulted("slices", &vl_project::SceneV3::slices, [] { return std::vector<vl_project::Slice>(); }),
      optional("layouts", &vl_project::SceneV3::layouts),
      optional("cameraModes", &vl_project::SceneV3::camera_modes),
      defaulted("masks", &vl_project::SceneV3::masks, empty),
      defaulted("resolvedTypingSpeedIncreaseSuggestions", &vl_project::SceneV3::resolved_typing_speed_increase_suggestions,
                empty),
      defaulted("voiceOvers", &vl_project::SceneV3::voice_overs, empty),
  };
};

// The elements of an array, unchanged ("a sequence" when the value is not an array).
inline vl::Result<Array, Error> read_value_list(const Value& v) { return read_value<Array>(v); }

}  // namespace vl_json

namespace vl_project {

// The "scenes" value of a version 3 project.json.
vl::Result<std::vector<SceneV3>, vl_json::Error> read_scenes_v3(const vl_json::Value& scenes);

// (start, end) in ms of one entry: "startTime", else "sourceStartMs", as the start (none without
// either); "endTime", else "sourceEndMs", else the start, as the end. Non-objects give none.
std::optional<std::pair<double, double>> read_source_range_v3(const vl_json::Value& entry);

// A version 3 camera position as one of the nine anchors: each coordinate snaps to 0 (below
// 1/3), 1 (above 2/3) or 0.5; the exact centre means the default corner (1, 1).
Point snap_camera_anchor(Point p);

// The converted records of the entries that convert, in order; the others are skipped.
std::vector<Mask> mask_from_v3(const vl_json::Array& entries);
std::vector<Zoom> zoom_from_v3(const vl_json::Array& entries);
std::vector<Layout> layout_from_v3(const vl_json::Array& entries);
std::vector<VoiceOver> voice_over_from_v3(const vl_json::Array& entries);

// The version 4 scene of a version 3 one: type "recording", layouts from "layouts" when present
// (even empty), else from "cameraModes"; typing suggestions, when any, become the last kept key.
Scene scene_from_v3(const SceneV3& scene);

}  // namespace vl_project
