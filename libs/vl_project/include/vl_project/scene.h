#pragma once
// A scene: one recording as the editor shows it. Its slices make up the timeline; zooms,
// camera layouts, masks and voice-overs are ranges on the recording's own (source) time axis.
// Times are in ms and are stored unchecked. The project's extension lists (vlTracks, vlMedia,
// vlAudioClips, vlMusicClips, vlChapters) live in the first scene's kept keys.

#include "vl_json/default_omission.h"
#include "vl_json/kept_enum.h"
#include "vl_project/slice.h"
#include "vl_project/value_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_project {

// How a zoom aims: "follow-click-groups" (after the cursor and the caret, what the program
// makes) or "manual" (at its target point). Any other text is stored and written back as it is,
// and follows like the first.
enum class ZoomType : std::uint8_t { FollowClickGroups, Manual, Count };

}  // namespace vl_project

namespace vl_json {
template <>
struct EnumSpec<vl_project::ZoomType> {
  static constexpr std::array<std::string_view, 2> names = {"follow-click-groups", "manual"};
};
}  // namespace vl_json

namespace vl_project {

// A range during which the view zooms in.
struct Zoom {
  std::string id;
  double zoom = 2;
  vl_json::KeptEnum<ZoomType> type;
  std::optional<Point> manual_target_point;
  bool is_disabled = false;
  double source_start_ms = 0;
  double source_end_ms = 0;
  bool has_instant_animation = false;
  std::optional<std::string> presentation;  // kept, no meaning given
  std::optional<vl_json::Value> loupe_options;  // kept, no meaning given
  vl_json::Object extra;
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
  vl_json::Object extra;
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
  vl_json::Object camera_overlay;
  vl_json::Object split_screen;
  vl_json::Object fullscreen_camera;
  vl_json::Object screen_only;
  vl_json::Object cutout_camera;
  vl_json::Object extra;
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
  vl_json::Value source;
  std::string attach_mode = "first-frame";
  bool hide_recording = true;
  double file_offset_ms = 0;
  std::uint32_t layer = 0;
  double boost_db = 0;
  vl_json::Object extra;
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
  vl_json::Object extra;  // on the first scene also the project's extension lists
  Scene clone() const { return *this; }
  friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::Zoom> {
  static constexpr std::string_view name = "Zoom";
  static constexpr auto extra = &vl_project::Zoom::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::Zoom::id),
      required("zoom", &vl_project::Zoom::zoom),
      required("type", &vl_project::Zoom::type),
      optional("manualTargetPoint", &vl_project::Zoom::manual_target_point).omitted_when_absent(),
      defaulted("isDisabled", &vl_project::Zoom::is_disabled, [] { return false; }),
      required("sourceStartMs", &vl_project::Zoom::source_start_ms),
      required("sourceEndMs", &vl_project::Zoom::source_end_ms),
      defaulted("hasInstantAnimation", &vl_project::Zoom::has_instant_animation, [] { return false; }),
      optional("presentation", &vl_project::Zoom::presentation).omitted_when_absent(),
      optional("loupeOptions", &vl_project::Zoom::loupe_options).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_project::Mask> {
  static constexpr std::string_view name = "Mask";
  static constexpr auto extra = &vl_project::Mask::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::Mask::id),
      required("sourceStartMs", &vl_project::Mask::source_start_ms),
      required("sourceEndMs", &vl_project::Mask::source_end_ms),
      defaulted("isDisabled", &vl_project::Mask::is_disabled, [] { return false; }),
      required("type", &vl_project::Mask::type),
      defaulted("bounds", &vl_project::Mask::bounds, [] { return std::vector<vl_project::Rect>(); }),
      defaulted("blur", &vl_project::Mask::blur, [] { return 32.0; }),
      defaulted("highlightMaskOpacity", &vl_project::Mask::highlight_mask_opacity, [] { return 0.5; }),
  };
};

template <>
struct RecordSpec<vl_project::Layout> {
  static constexpr std::string_view name = "Layout";
  static constexpr auto extra = &vl_project::Layout::extra;
  static Object empty() { return Object(); }
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::Layout::id),
      required("sourceStartMs", &vl_project::Layout::source_start_ms),
      required("sourceEndMs", &vl_project::Layout::source_end_ms),
      defaulted("version", &vl_project::Layout::version, [] { return std::uint32_t{2}; }),
      required("type", &vl_project::Layout::type),
      defaulted("isDisabled", &vl_project::Layout::is_disabled, [] { return false; }),
      defaulted("cameraOverlay", &vl_project::Layout::camera_overlay, empty),
      defaulted("splitScreen", &vl_project::Layout::split_screen, empty),
      defaulted("fullscreenCamera", &vl_project::Layout::fullscreen_camera, empty),
      defaulted("screenOnly", &vl_project::Layout::screen_only, empty),
      defaulted("cutoutCamera", &vl_project::Layout::cutout_camera, empty),
  };
};

template <>
struct RecordSpec<vl_project::VoiceOver> {
  static constexpr std::string_view name = "VoiceOver";
  static constexpr auto extra = &vl_project::VoiceOver::extra;
  static constexpr std::array<std::string_view, 3> written_unless_default = {"vlFileOffsetMs", "vlLayer",
                                                                             "vlBoostDb"};
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::VoiceOver::id),
      required("sourceStartMs", &vl_project::VoiceOver::source_start_ms),
      required("voiceoverDurationMs", &vl_project::VoiceOver::voiceover_duration_ms),
      defaulted("isDisabled", &vl_project::VoiceOver::is_disabled, [] { return false; }),
      required("fileName", &vl_project::VoiceOver::file_name),
      defaulted("timeScale", &vl_project::VoiceOver::time_scale, [] { return 1.0; }),
      defaulted("volume", &vl_project::VoiceOver::volume, [] { return 1.0; }),
      defaulted("source", &vl_project::VoiceOver::source, [] { return Value(); }),
      defaulted("attachMode", &vl_project::VoiceOver::attach_mode, [] { return std::string("first-frame"); }),
      defaulted("hideRecording", &vl_project::VoiceOver::hide_recording, [] { return true; }),
      defaulted("vlFileOffsetMs", &vl_project::VoiceOver::file_offset_ms, [] { return 0.0; }),
      defaulted("vlLayer", &vl_project::VoiceOver::layer, [] { return std::uint32_t{0}; }),
      defaulted("vlBoostDb", &vl_project::VoiceOver::boost_db, [] { return 0.0; }),
  };
};
template <>
struct Codec<vl_project::VoiceOver> : RecordCodecOmittingDefaults<vl_project::VoiceOver> {};

template <>
struct RecordSpec<vl_project::Scene> {
  static constexpr std::string_view name = "Scene";
  static constexpr auto extra = &vl_project::Scene::extra;
  static constexpr auto fields = vl_json::Fields{
      required("type", &vl_project::Scene::type),
      required("id", &vl_project::Scene::id),
      required("name", &vl_project::Scene::name),
      defaulted("index", &vl_project::Scene::index, [] { return std::uint32_t{0}; }),
      defaulted("zooms", &vl_project::Scene::zooms, [] { return std::vector<vl_project::Zoom>(); }),
      defaulted("slices", &vl_project::Scene::slices, [] { return std::vector<vl_project::Slice>(); }),
      defaulted("layouts", &vl_project::Scene::layouts, [] { return std::vector<vl_project::Layout>(); }),
      defaulted("masks", &vl_project::Scene::masks, [] { return std::vector<vl_project::Mask>(); }),
      defaulted("voiceOvers", &vl_project::Scene::voice_overs, [] { return std::vector<vl_project::VoiceOver>(); }),
  };
};

}  // namespace vl_json

namespace vl_project {

// One scene of a version 4 project from its object, or the first failure.
vl::Result<Scene, vl_json::Error> read_scene(const vl_json::Object& entries);

// Inserts "scenes" (one object per scene, known keys in their fixed order, then kept keys) into
// the project object being built: an existing key keeps its place.
void write_scenes(vl_json::Object& project, const std::vector<Scene>& scenes);
// Steps of write_scenes: the "masks" and "voiceOvers" arrays of one scene object.
void write_masks(vl_json::Object& scene, const std::vector<Mask>& masks);
void write_voice_overs(vl_json::Object& scene, const std::vector<VoiceOver>& voice_overs);

// The scene part of the correction applied to every project after reading: each camera
// layout's cutoutCamera object without "cutoutCameraPositionX01" gets it, with the integer 1,
// at its end; an existing entry keeps its value, null included.
void fix_layouts_after_read(std::vector<Scene>& scenes);

}  // namespace vl_project

namespace vl_json {

// Compiled once, in scene.cpp, like the project's.
extern template vl::Result<vl_project::Scene, Error> read_record<vl_project::Scene>(const Object&);
extern template vl::Result<vl_project::Scene, Error> read_record<vl_project::Scene>(const Value&);
extern template vl::Result<vl_project::Scene, Error> read_record_text<vl_project::Scene>(TextReader&);
extern template Value write_record<vl_project::Scene>(const vl_project::Scene&);

}  // namespace vl_json
