#pragma once
// A scene: one recording as the editor shows it. Its slices make up the timeline; zooms,
// camera layouts, masks and voice-overs are ranges on the recording's own (source) time axis.
// Times are in ms and are stored unchecked. The project's extension lists (vlTracks, vlMedia,
// vlAudioClips, vlMusicClips, vlChapters) live in the first scene's kept keys.

#include "vl_json/default_omission.h"
#include "vl_project/slice.h"
#include "vl_project/value_records.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

// A range during which the view zooms in. `type` is free text; the program makes
// "follow-click-groups" (and "manual" with a target point).
struct Zoom {
  std::string id;
  double zoom = 2;
  std::string type;
  std::optional<Point> manual_target_point;
  bool is_disabled = false;
  double source_start_ms = 0;
  double source_end_ms = 0;
  bool has_instant_animation = false;
  std::optional<std::string> presentation;  // kept, no meaning given
  std::optional<json::Value> loupe_options;  // kept, no meaning given
  json::Object extra;
  Zoom clone() const { return *this; }
  friend bool operator==(const Zoom&, const Zoom&) = default;
};

// Areas blurred ("sensitive-data") or highlighted ("highlight") during a range; free text.
struct Mask {
  std::string id;
  double source_start_ms = 0;
  double source_end_ms = 0;
  bool is_disabled = false;
  std::string type;
  std::vector<Rect> bounds;
  double blur = 32;
  double highlight_mask_opacity = 0.5;
  json::Object extra;
  Mask clone() const { return *this; }
  friend bool operator==(const Mask&, const Mask&) = default;
};

// A range with its own camera arrangement: "screen-only", "camera-overlay", "split-screen",
// "fullscreen-camera", "cutout-camera" (free text). The five kind objects are kept verbatim.
struct Layout {
  std::string id;
  double source_start_ms = 0;
  double source_end_ms = 0;
  std::uint32_t version = 2;
  std::string type;
  bool is_disabled = false;
  json::Object camera_overlay;
  json::Object split_screen;
  json::Object fullscreen_camera;
  json::Object screen_only;
  json::Object cutout_camera;
  json::Object extra;
  Layout clone() const { return *this; }
  friend bool operator==(const Layout&, const Layout&) = default;
};

// A narration take placed on the recording; its audio file is in the package's voiceovers
// folder. `source` says where the take came from ({"type": "microphone"}, {"type": "kokoro",
// "voiceId": ...}) and is kept as it is, null included.
struct VoiceOver {
  std::string id;
  double source_start_ms = 0;
  double voiceover_duration_ms = 0;
  bool is_disabled = false;
  std::string file_name;
  double time_scale = 1;
  double volume = 1;
  json::Value source;
  std::string attach_mode = "first-frame";
  bool hide_recording = true;
  double file_offset_ms = 0;
  std::uint32_t layer = 0;
  double boost_db = 0;
  json::Object extra;
  VoiceOver clone() const { return *this; }
  friend bool operator==(const VoiceOver&, const VoiceOver&) = default;
};

struct Scene {
  std::string type;  // "recording" for every scene the program makes
  std::string id;
  std::string name;
  std::uint32_t index = 0;  // the recording session
  std::vector<Zoom> zooms;
  std::vector<Slice> slices;  // in timeline order
  std::vector<Layout> layouts;
  std::vector<Mask> masks;
  std::vector<VoiceOver> voice_overs;
  json::Object extra;  // on the first scene also the project's extension lists
  Scene clone() const { return *this; }
  friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace vl_project

namespace vl_project::json {

template <>
struct RecordSpec<Zoom> {
  static constexpr std::string_view name = "Zoom";
  static constexpr auto extra = &Zoom::extra;
  static constexpr auto fields = std::tuple{
      required("id", &Zoom::id),
      required("zoom", &Zoom::zoom),
      required("type", &Zoom::type),
      optional("manualTargetPoint", &Zoom::manual_target_point).omitted_when_absent(),
      defaulted("isDisabled", &Zoom::is_disabled, [] { return false; }),
      required("sourceStartMs", &Zoom::source_start_ms),
      required("sourceEndMs", &Zoom::source_end_ms),
      defaulted("hasInstantAnimation", &Zoom::has_instant_animation, [] { return false; }),
      optional("presentation", &Zoom::presentation).omitted_when_absent(),
      optional("loupeOptions", &Zoom::loupe_options).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<Mask> {
  static constexpr std::string_view name = "Mask";
  static constexpr auto extra = &Mask::extra;
  static constexpr auto fields = std::tuple{
      required("id", &Mask::id),
      required("sourceStartMs", &Mask::source_start_ms),
      required("sourceEndMs", &Mask::source_end_ms),
      defaulted("isDisabled", &Mask::is_disabled, [] { return false; }),
      required("type", &Mask::type),
      defaulted("bounds", &Mask::bounds, [] { return std::vector<Rect>(); }),
      defaulted("blur", &Mask::blur, [] { return 32.0; }),
      defaulted("highlightMaskOpacity", &Mask::highlight_mask_opacity, [] { return 0.5; }),
  };
};

template <>
struct RecordSpec<Layout> {
  static constexpr std::string_view name = "Layout";
  static constexpr auto extra = &Layout::extra;
  static Object empty() { return Object(); }
  static constexpr auto fields = std::tuple{
      required("id", &Layout::id),
      required("sourceStartMs", &Layout::source_start_ms),
      required("sourceEndMs", &Layout::source_end_ms),
      defaulted("version", &Layout::version, [] { return std::uint32_t{2}; }),
      required("type", &Layout::type),
      defaulted("isDisabled", &Layout::is_disabled, [] { return false; }),
      defaulted("cameraOverlay", &Layout::camera_overlay, empty),
      defaulted("splitScreen", &Layout::split_screen, empty),
      defaulted("fullscreenCamera", &Layout::fullscreen_camera, empty),
      defaulted("screenOnly", &Layout::screen_only, empty),
      defaulted("cutoutCamera", &Layout::cutout_camera, empty),
  };
};

template <>
struct RecordSpec<VoiceOver> {
  static constexpr std::string_view name = "VoiceOver";
  static constexpr auto extra = &VoiceOver::extra;
  static constexpr std::array<std::string_view, 3> written_unless_default = {"vlFileOffsetMs", "vlLayer",
                                                                             "vlBoostDb"};
  static constexpr auto fields = std::tuple{
      required("id", &VoiceOver::id),
      required("sourceStartMs", &VoiceOver::source_start_ms),
      required("voiceoverDurationMs", &VoiceOver::voiceover_duration_ms),
      defaulted("isDisabled", &VoiceOver::is_disabled, [] { return false; }),
      required("fileName", &VoiceOver::file_name),
      defaulted("timeScale", &VoiceOver::time_scale, [] { return 1.0; }),
      defaulted("volume", &VoiceOver::volume, [] { return 1.0; }),
      defaulted("source", &VoiceOver::source, [] { return Value(); }),
      defaulted("attachMode", &VoiceOver::attach_mode, [] { return std::string("first-frame"); }),
      defaulted("hideRecording", &VoiceOver::hide_recording, [] { return true; }),
      defaulted("vlFileOffsetMs", &VoiceOver::file_offset_ms, [] { return 0.0; }),
      defaulted("vlLayer", &VoiceOver::layer, [] { return std::uint32_t{0}; }),
      defaulted("vlBoostDb", &VoiceOver::boost_db, [] { return 0.0; }),
  };
};
template <>
struct Codec<VoiceOver> : RecordCodecOmittingDefaults<VoiceOver> {};

template <>
struct RecordSpec<Scene> {
  static constexpr std::string_view name = "Scene";
  static constexpr auto extra = &Scene::extra;
  static constexpr auto fields = std::tuple{
      required("type", &Scene::type),
      required("id", &Scene::id),
      required("name", &Scene::name),
      defaulted("index", &Scene::index, [] { return std::uint32_t{0}; }),
      defaulted("zooms", &Scene::zooms, [] { return std::vector<Zoom>(); }),
      defaulted("slices", &Scene::slices, [] { return std::vector<Slice>(); }),
      defaulted("layouts", &Scene::layouts, [] { return std::vector<Layout>(); }),
      defaulted("masks", &Scene::masks, [] { return std::vector<Mask>(); }),
      defaulted("voiceOvers", &Scene::voice_overs, [] { return std::vector<VoiceOver>(); }),
  };
};

}  // namespace vl_project::json

namespace vl_project {

// One scene of a version 4 project from its object, or the first failure.
vl::Result<Scene, json::Error> read_scene(const json::Object& entries);

// Inserts "scenes" (one object per scene, known keys in their fixed order, then kept keys) into
// the project object being built: an existing key keeps its place.
void write_scenes(json::Object& project, const std::vector<Scene>& scenes);
// Steps of write_scenes: the "masks" and "voiceOvers" arrays of one scene object.
void write_masks(json::Object& scene, const std::vector<Mask>& masks);
void write_voice_overs(json::Object& scene, const std::vector<VoiceOver>& voice_overs);

// The scene part of the correction applied to every project after reading: each camera
// layout's cutoutCamera object without "cutoutCameraPositionX01" gets it, with the integer 1,
// at its end; an existing entry keeps its value, null included.
void fix_layouts_after_read(std::vector<Scene>& scenes);

}  // namespace vl_project

namespace vl_project::json {

// Compiled once, in scene.cpp, like the project's.
extern template vl::Result<Scene, Error> read_record<Scene>(const Object&);
extern template vl::Result<Scene, Error> read_record<Scene>(const Value&);
extern template vl::Result<Scene, Error> read_record_text<Scene>(TextReader&);
extern template Value write_record<Scene>(const Scene&);

}  // namespace vl_project::json
