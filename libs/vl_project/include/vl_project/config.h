/*
 * Holds the settings of a project as nested value records and ties each one to its JSON key
 * through compile-time tables. The first half declares the records, whose member initializers give
 * a new project its values; the second half adds a RecordSpec for each record, pairing keys with
 * member pointers. The generic reader and writer of vl_json work from those specs, so a Config
 * travels as one tree, from the top record down into its groups. A key with no row goes to the
 * extra object of the record it was found in. The Config instantiations of that reader and writer
 * are compiled in config.cpp.
 */
#pragma once
// The project configuration in the grouped layout: twelve groups, each one record whose table
// below is the single definition of its keys, their order, kinds and absent-value rules. Every
// group keeps the keys it does not know (in file order, written after its own).

#include "vl_json/record.h"
#include "vl_project/value_records.h"

#include <optional>
#include <string>

namespace vl_project {

// The default rectangle {0, 0, 1, 1} covers the whole recording, so a new project is uncropped
// without needing an optional or a separate flag.
struct CropConfig {
  Rect rect01{0, 0, 1, 1};  // shown part of the recording, in fractions of its size
  vl_json::Object extra;
  // The defaulted comparison includes extra, so two crops with the same rectangle still differ
  // when one of them carries an unknown key. The other records with an extra object compare the
  // same way.
  friend bool operator==(const CropConfig&, const CropConfig&) = default;
};

struct CursorConfig {
  bool hide = false;
  // A value in the current unit has to stay above 12, because fix_config_after_read takes anything
  // up to 12 for the old unit: a stored 3 becomes 48, the default, and a stored 12 becomes 192.
  double size = 48;
  double stop_movement_in_last_part_ms = 0;
  CursorSet set{"macos-tahoe", {}};
  // Plain text, not an enum, so the type does not limit it to the two words. Code that branches on
  // it needs a path for other text. The same goes for the other word-valued settings below, such
  // as the caption font or the layout type.
  std::string rotation_mode = "velocity";  // "velocity" or "directional"
  double rotate_on_x_movement_ratio = 0.5;
  double base_rotation = 0;
  bool use_default_if_app_has_low_resolution = true;
  bool always_use_default = false;
  // Empty by default. Zero is a real value here and not the same as empty, so test for presence
  // with has_value() before using the number.
  std::optional<double> hide_not_moving_after_ms;
  std::optional<double> loop_position_before_end_ms;
  double remove_shake_treshold = 500;
  bool optimize_original_types = true;
  std::optional<ClickEffect> click_effect;
  vl_json::Object extra;
  // The empty braces run the member initializers, so the initial values are written down once, in
  // the struct. The other defaults() functions that return {} work the same way, and changing an
  // initializer changes them too.
  static CursorConfig defaults() { return {}; }
  friend bool operator==(const CursorConfig&, const CursorConfig&) = default;
};

struct CaptionsConfig {
  bool enable_transcript = true;
  bool show_sound_labels = false;
  bool enable_shortcuts = false;
  vl_json::Object hidden_shortcuts;  // kept exactly as stored
  bool show_shortcuts_with_single_letters = false;
  double shortcuts_size_ratio = 0.1;
  std::string font = "sans-serif";  // "sans-serif", "heavy", "serif" or "mono"
  double size_ratio = 0.05;
  std::string color = "#ffffff";
  std::string background_color = "#000000";
  Point position01{0.5, 1};
  std::string words_reveal = "line-by-line";   // or "word-by-word"
  std::string line_growth = "left-anchored";   // "entire-line", "left-anchored" or "centered"
  std::string word_entrance = "appear";        // "appear", "fade-in" or "slide-in"
  // Empty is a third state beside the two listed styles. While it is empty, the table row leaves
  // the key out of the written object.
  std::optional<std::string> vl_style;         // "boxed" or "highlight"
  std::optional<std::string> vl_highlight_color;
  // Three states: absent, false and true. Used directly as a condition, the optional tells whether
  // a value is stored, not what it is, so a stored false would pass the test.
  std::optional<bool> vl_highlight_box;
  vl_json::Object extra;
  static CaptionsConfig defaults() { return {}; }
  friend bool operator==(const CaptionsConfig&, const CaptionsConfig&) = default;
};

struct AudioConfig {
  double volume = 1;
  // The mute flags are kept apart from the volumes. Muting therefore leaves the volume number
  // alone, and clearing the flag brings the earlier level back: background audio muted at 0.05 is
  // still at 0.05 afterwards.
  bool mute_microphone = false;
  std::string microphone_audio_preset = "voice";  // "voice", "noise-reduction" or "podcast"
  bool mute_system_audio = false;
  double background_audio_volume = 0.05;
  std::optional<std::string> background_audio_file_name;
  bool mute_background_audio = false;
  bool mute_external_device_audio = false;
  std::optional<std::string> click_sound_effect;
  double click_sound_effect_volume = 0.25;
  // Optional because "no boost set" and "a boost of 0 dB" are different states: the first writes
  // no key, the second writes 0. AudioClip::boost_db, when absent, refers back to the project's
  // microphone boost in the same way.
  std::optional<double> vl_microphone_boost_db;
  std::optional<std::string> vl_narration_voice;
  std::optional<double> vl_narration_speed;
  std::optional<std::string> vl_narration_language;
  vl_json::Object extra;
  // A plain copy is already deep, since the members are strings, optionals and JSON objects held
  // by value. Editing the clone leaves the source unchanged.
  AudioConfig clone() const { return *this; }
  // Forwards to the defaulted operator==, for callers that want the comparison as a named
  // function. Both forms therefore give the same answer, including for the keys in extra.
  static bool eq(const AudioConfig& a, const AudioConfig& b) { return a == b; }
  friend bool operator==(const AudioConfig&, const AudioConfig&) = default;
};

struct CameraBackground {
  double blur_amount01 = 0;
  double edge_falloff01 = 0.2;
  vl_json::Object extra;
  friend bool operator==(const CameraBackground&, const CameraBackground&) = default;
};

struct CameraConfig {
  bool hide = false;
  bool mirror = false;
  // A bare number with no automatic form, unlike OutputConfig::aspect_ratio, whose type can also
  // say "the recording's own".
  double aspect_ratio = 1;
  bool enable_face_tracking = false;
  std::optional<double> hide_during_silence_ms;
  std::optional<std::string> lut;
  double lut_intensity = 1;
  double grain = 0;
  double sharpen01 = 0;
  // Empty means that no crop rectangle is stored, and the key is then left out. CropConfig handles
  // the same question differently: it has a rectangle at all times and uses the full one for
  // "uncropped".
  std::optional<Rect> crop01;
  CameraBackground background;
  // Read it with value_or(1), so that projects without the key get the documented factor instead
  // of a failed access to an empty optional.
  std::optional<double> vl_face_tracking_zoom;  // absent counts as 1
  // Empty and "holds the neutral grade" give the same result from clone_look(), but they are
  // different states: the comparison below tells them apart, and only a grade that is present gets
  // its key written. An editor that works on the copy has to assign it back for the change to be
  // kept.
  std::optional<ColorGrade> vl_color_grade;
  vl_json::Object extra;
  // A copy of the camera's grade, or the neutral grade when it has none.
  ColorGrade clone_look() const { return vl_color_grade ? *vl_color_grade : ColorGrade::neutral(); }
  friend bool operator==(const CameraConfig&, const CameraConfig&) = default;
};

struct AnimationsConfig {
  // A new project has this spring, so smoothing is on until the optional is reset.
  // Default-constructing the group brings the spring back; it does not produce the unsmoothed
  // state.
  std::optional<Spring> mouse_movement_spring = Spring{125, 12, 1.5, true, 0.002};  // absent: unsmoothed
  // Starts with the same five numbers as the mouse spring but is a separate value, so tuning one
  // does not move the other. It is not optional, and so has no absent state that could mean
  // unsmoothed.
  Spring screen_movement_spring{125, 12, 1.5, true, 0.002};
  double motion_blur_amount = 1;
  vl_json::Object extra;
  friend bool operator==(const AnimationsConfig&, const AnimationsConfig&) = default;
};

struct ProcessingConfig {
  // The record does not clamp the number to 0..1. Whoever sets it, or computes with it, has to
  // keep the range; the same holds for the other members whose names end in 01.
  double improve_recording_quality01 = 0.5;
  vl_json::Object extra;
  friend bool operator==(const ProcessingConfig&, const ProcessingConfig&) = default;
};

struct ZoomsConfig {
  bool start_animation_early = false;
  // Use value_or(true) to get the effective setting. Testing the optional itself would treat a
  // stored false as on and an absent value as off, the reverse of what is meant in both cases.
  std::optional<bool> vl_zoom_on_typing;  // absent counts as true
  vl_json::Object extra;
  friend bool operator==(const ZoomsConfig&, const ZoomsConfig&) = default;
};

struct CameraOverlayLayout {
  Point overlay_camera_position01{1, 1};
  double overlay_camera_size_ratio01 = 0.5;
  double overlay_camera_padding_ratio01 = 0.5;
  double overlay_camera_aspect_ratio = 1;
  double overlay_zoomed_camera_scale = 0.8;
  vl_json::Object extra;
  friend bool operator==(const CameraOverlayLayout&, const CameraOverlayLayout&) = default;
};

struct SplitScreenLayout {
  std::string split_direction = "auto";
  bool split_flip = false;
  // Empty unless a ratio has been chosen, so a reader has to supply its own split for that case
  // instead of assuming a half.
  std::optional<double> split_screen_ratio01;
  bool enable_padding = false;
  vl_json::Object extra;
  friend bool operator==(const SplitScreenLayout&, const SplitScreenLayout&) = default;
};

struct CutoutCameraLayout {
  double cutout_camera_position_x01 = 1;
  double cutout_camera_size_ratio01 = 0.5;
  double cutout_camera_zoomed_scale = 0.8;
  // Optional here, while the overlay layout above holds a plain number that starts at 1. Code
  // shared by the two layouts has to handle the empty case for this one.
  std::optional<double> cutout_camera_aspect_ratio;
  vl_json::Object extra;
  friend bool operator==(const CutoutCameraLayout&, const CutoutCameraLayout&) = default;
};

// The type selects a layout, but the settings of all three configurable layouts are held side by
// side. Switching from "camera-overlay" to "split-screen" and back therefore keeps the overlay's
// position and size. "screen-only" and "fullscreen-camera" have no record of their own here.
struct LayoutConfig {
  // "screen-only", "camera-overlay", "split-screen", "fullscreen-camera" or "cutout-camera"
  std::string type = "camera-overlay";
  CameraOverlayLayout camera_overlay;
  SplitScreenLayout split_screen;
  CutoutCameraLayout cutout_camera;
  vl_json::Object extra;
  static LayoutConfig defaults() { return {}; }
  friend bool operator==(const LayoutConfig&, const LayoutConfig&) = default;
};

struct DeviceConfig {
  bool enable_mockup = true;
  std::optional<std::string> frame_key;
  vl_json::Object extra;
  friend bool operator==(const DeviceConfig&, const DeviceConfig&) = default;
};

// The output's aspect: auto (the recording's own) or width divided by height.
struct AspectRatio {
  // Only an empty optional counts as auto; a ratio of 0 does not. A 16:9 output is held as the
  // quotient 1.777..., so the original pair of numbers is not kept and the label has to be found
  // again by comparison.
  std::optional<double> ratio;  // none: auto
  bool is_auto() const { return !ratio; }
  friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
};

struct OutputConfig {
  // Default-constructed, this is auto, so the output of a new project follows the shape of its
  // recording.
  AspectRatio aspect_ratio;
  double padding_ratio01 = 0.1;
  bool avoid_empty_zoom_area = false;
  vl_json::Object extra;
  friend bool operator==(const OutputConfig&, const OutputConfig&) = default;
};

struct ScreenInset {
  double size = 0;
  Point origin01{0, 0};
  double alpha = 0.5;
  std::string color = "#000000";
  vl_json::Object extra;
  friend bool operator==(const ScreenInset&, const ScreenInset&) = default;
};

struct Shadow {
  double intensity = 0.3;
  double distance = 25;
  double angle = 45;
  double blur = 20;
  bool is_directional = true;
  vl_json::Object extra;
  friend bool operator==(const Shadow&, const Shadow&) = default;
};

// As with the layouts, the type picks one source while the data of the others stays in the record.
// A colour chosen earlier is still there after a switch to "image" and back, so changing the type
// needs no clearing of the other members.
struct Background {
  std::string type = "system";  // "system", "gradient", "color", "image" or "unsplash"
  std::string color = "#4776e6";
  Gradient gradient = Gradient::defaults();
  // Present by default, to go with the default type "system". It stays set when another type is
  // chosen, so its presence does not show that a system picture is in use; check the type for
  // that.
  std::optional<std::string> system_name = "macOS/san-francisco-dark.jpg";
  std::optional<vl_json::Value> image;     // kept exactly as stored
  std::optional<vl_json::Value> unsplash;  // kept exactly as stored
  double blur = 0;
  vl_json::Object extra;
  static Background defaults() { return {}; }
  friend bool operator==(const Background&, const Background&) = default;
};

struct StylesConfig {
  // The two corner radii use different measures: this one is a length, 16 by default, and the
  // camera's is a ratio, 0.15 by default. One cannot be copied into the other without a
  // conversion.
  double screen_border_radius = 16;
  double camera_border_radius_ratio01 = 0.15;
  ScreenInset screen_inset;
  Shadow shadow;
  Background background;
  vl_json::Object extra;
  static StylesConfig defaults() { return {}; }
  friend bool operator==(const StylesConfig&, const StylesConfig&) = default;
};

// A default-constructed record of every group holds the values of a new project.
struct Config {
  CropConfig crop;
  CursorConfig cursor;
  CaptionsConfig captions;
  AudioConfig audio;
  CameraConfig camera;
  AnimationsConfig animations;
  ProcessingConfig processing;
  ZoomsConfig zooms;
  LayoutConfig default_layout;
  DeviceConfig device;
  OutputConfig output;
  StylesConfig styles;
  // Unknown keys of the top level only. An unknown key inside "cursor", for example, is kept in
  // cursor.extra, so it returns to the same place when written.
  vl_json::Object extra;
  static Config defaults() { return {}; }
  // An independent deep copy (records have value semantics).
  Config clone() const { return *this; }
  // Compares group by group, down to the extra objects. Numbers are compared exactly, with no
  // tolerance, so two values that differ by a rounding step make the configurations unequal, and a
  // NaN anywhere makes one unequal even to its own copy.
  friend bool operator==(const Config&, const Config&) = default;
};

// The configuration's object (the writer cannot fail on records the program builds).
vl_json::Value write_config(const Config& config);
// The same in the given form: WriteForm::Memory for an object read back at once, not stored.
vl_json::Value write_config(const Config& config, vl_json::WriteForm form);
// The configuration value of a project ("config") or a preset ("projectConfig").
vl::Result<Config, vl_json::Error> read_grouped_config(const vl_json::Value& value);
// For a caller that already holds the entries of an object; read_grouped_config takes a Value of
// any kind. Both return either a whole Config or an error, so a failed read leaves no half-filled
// configuration to deal with.
vl::Result<Config, vl_json::Error> read_config_fields(const vl_json::Object& entries);
// The reader's error for an aspect-ratio text that is neither "auto" nor a ratio.
vl_json::Error aspect_ratio_error(std::string_view text);

// Corrections applied to every configuration just read: a cursor size of 12 or less was stored
// in the old unit and is multiplied by 16.
void fix_config_after_read(Config& config);

// "Auto", the label of a preset within 1e-6 ("Wide 16:9"), or the ratio with three decimals.
std::string output_aspect_label(const AspectRatio& aspect);

// The label is a view and owns no text. The presets below point to string literals, which live as
// long as the program; an entry built from a temporary string would be left dangling.
struct AspectRatioPreset {
  std::string_view label;
  double width, height;
};
// output_aspect_label compares a ratio with these quotients. 1.7777778 is about 2e-8 away from
// 16/9 and gets "Wide 16:9", while 1.778 is about 2e-4 away and gets "1.778". The closest two
// quotients, 3:4 (0.75) and 4:5 (0.8), are 0.05 apart, so a ratio can match one preset at most and
// the order does not affect the label.
inline constexpr AspectRatioPreset kAspectRatioPresets[] = {
    {"Wide 16:9", 16, 9},   {"Square 1:1", 1, 1}, {"Classic 4:3", 4, 3},
    {"Vertical 9:16", 9, 16}, {"Tall 3:4", 3, 4},   {"Portrait 4:5", 4, 5},
};

// The named gradients of the background panel ("Indigo", "Mint Peach"), or none.
std::optional<Gradient> gradient_preset(std::string_view name);

}  // namespace vl_project

namespace vl_json {

// True when both hold the same keys with equal values, in any order.
inline bool object_eq(const Object& a, const Object& b) { return a == b; }

// Names no write form, so a caller that wants WriteForm::Memory has to call the two-argument
// write_config and insert the result itself. The key is copied into a string, so the view need not
// outlive the call.
inline void write_config_field(Object& o, std::string_view key, const vl_project::Config& config) {
  o.insert(std::string(key), vl_project::write_config(config));
}

// The aspect is stored as a single value, not as an object with keys, so it has a hand-written
// codec in place of a field table. It also has no extra object.
template <>
struct Codec<vl_project::AspectRatio> {
  static constexpr std::string_view expecting = "untagged enum Raw";
  static vl::Result<vl_project::AspectRatio, Error> from_value(const Value& v);
  // Text input is first turned into a Value and then passed to from_value. Both ways in therefore
  // accept the same forms, and a new form needs a change in one place. Inside the specialization,
  // Codec means this very codec.
  static vl::Result<vl_project::AspectRatio, Error> from_text(TextReader& r) { return from_text_through_value<Codec>(r); }
  // Returns a plain Value and not a Result, so writing an aspect has no way to report an error.
  static Value to_value(const vl_project::AspectRatio& a);
};

// A new setting takes two edits: the member in the struct and a row in the table. Without the row
// the member keeps its initializer after a read, is not written, and a stored key of that name
// lands in extra.
template <>
struct RecordSpec<vl_project::CropConfig> {
  static constexpr std::string_view name = "CropConfig";
  static constexpr auto extra = &vl_project::CropConfig::extra;
  static constexpr auto fields = vl_json::Fields{required("rect01", &vl_project::CropConfig::rect01)};
};

template <>
struct RecordSpec<vl_project::CursorConfig> {
  using R = vl_project::CursorConfig;
  static constexpr std::string_view name = "CursorConfig";
  static constexpr auto extra = &R::extra;
  // The quoted keys are the storage format and are matched letter by letter, "removeShakeTreshold"
  // included. A member can be renamed freely as long as its key text stays; a changed key no
  // longer matches existing projects.
  static constexpr auto fields = vl_json::Fields{
      required("hide", &R::hide),
      required("size", &R::size),
      required("stopMovementInLastPartMs", &R::stop_movement_in_last_part_ms),
      required("set", &R::set),
      required("rotationMode", &R::rotation_mode),
      required("rotateOnXMovementRatio", &R::rotate_on_x_movement_ratio),
      required("baseRotation", &R::base_rotation),
      required("useDefaultIfAppHasLowResolution", &R::use_default_if_app_has_low_resolution),
      required("alwaysUseDefault", &R::always_use_default),
      optional("hideNotMovingAfterMs", &R::hide_not_moving_after_ms),
      optional("loopPositionBeforeEndMs", &R::loop_position_before_end_ms),
      required("removeShakeTreshold", &R::remove_shake_treshold),
      required("optimizeOriginalTypes", &R::optimize_original_types),
      optional("clickEffect", &R::click_effect),
  };
};

template <>
struct RecordSpec<vl_project::CaptionsConfig> {
  using R = vl_project::CaptionsConfig;
  static constexpr std::string_view name = "CaptionsConfig";
  static constexpr auto extra = &R::extra;
  // The three vl rows are marked omitted_when_absent, so captions that never used them are written
  // without these keys. Each row whose key starts with vl in the tables here carries that mark; a
  // new one should do the same.
  static constexpr auto fields = vl_json::Fields{
      required("enableTranscript", &R::enable_transcript),
      required("showSoundLabels", &R::show_sound_labels),
      required("enableShortcuts", &R::enable_shortcuts),
      required("hiddenShortcuts", &R::hidden_shortcuts),
      required("showShortcutsWithSingleLetters", &R::show_shortcuts_with_single_letters),
      required("shortcutsSizeRatio", &R::shortcuts_size_ratio),
      required("font", &R::font),
      required("sizeRatio", &R::size_ratio),
      required("color", &R::color),
      required("backgroundColor", &R::background_color),
      required("position01", &R::position01),
      required("wordsReveal", &R::words_reveal),
      required("lineGrowth", &R::line_growth),
      required("wordEntrance", &R::word_entrance),
      optional("vlStyle", &R::vl_style).omitted_when_absent(),
      optional("vlHighlightColor", &R::vl_highlight_color).omitted_when_absent(),
      optional("vlHighlightBox", &R::vl_highlight_box).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_project::AudioConfig> {
  using R = vl_project::AudioConfig;
  static constexpr std::string_view name = "AudioConfig";
  static constexpr auto extra = &R::extra;
  // Two kinds of optional stand side by side. The vl rows drop their key when empty;
  // "backgroundAudioFileName" and "clickSoundEffect" do not ask for that. Adding or removing the
  // mark changes the written object even though the member's type stays the same.
  static constexpr auto fields = vl_json::Fields{
      required("volume", &R::volume),
      required("muteMicrophone", &R::mute_microphone),
      required("microphoneAudioPreset", &R::microphone_audio_preset),
      required("muteSystemAudio", &R::mute_system_audio),
      required("backgroundAudioVolume", &R::background_audio_volume),
      optional("backgroundAudioFileName", &R::background_audio_file_name),
      required("muteBackgroundAudio", &R::mute_background_audio),
      required("muteExternalDeviceAudio", &R::mute_external_device_audio),
      optional("clickSoundEffect", &R::click_sound_effect),
      required("clickSoundEffectVolume", &R::click_sound_effect_volume),
      optional("vlMicrophoneBoostDb", &R::vl_microphone_boost_db).omitted_when_absent(),
      optional("vlNarrationVoice", &R::vl_narration_voice).omitted_when_absent(),
      optional("vlNarrationSpeed", &R::vl_narration_speed).omitted_when_absent(),
      optional("vlNarrationLanguage", &R::vl_narration_language).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_project::CameraBackground> {
  static constexpr std::string_view name = "CameraBackground";
  static constexpr auto extra = &vl_project::CameraBackground::extra;
  static constexpr auto fields = vl_json::Fields{required("blurAmount01", &vl_project::CameraBackground::blur_amount01),
                                            required("edgeFalloff01", &vl_project::CameraBackground::edge_falloff01)};
};

template <>
struct RecordSpec<vl_project::CameraConfig> {
  using R = vl_project::CameraConfig;
  static constexpr std::string_view name = "CameraConfig";
  static constexpr auto extra = &R::extra;
  // "crop01" is omitted when absent although its key has no vl prefix, unlike the other unprefixed
  // optionals "hideDuringSilenceMs" and "lut". Look at the row, not at the key's name, to know how
  // an empty value is written.
  static constexpr auto fields = vl_json::Fields{
      required("hide", &R::hide),
      required("mirror", &R::mirror),
      required("aspectRatio", &R::aspect_ratio),
      required("enableFaceTracking", &R::enable_face_tracking),
      optional("hideDuringSilenceMs", &R::hide_during_silence_ms),
      optional("lut", &R::lut),
      required("lutIntensity", &R::lut_intensity),
      required("grain", &R::grain),
      required("sharpen01", &R::sharpen01),
      optional("crop01", &R::crop01).omitted_when_absent(),
      required("background", &R::background),
      optional("vlFaceTrackingZoom", &R::vl_face_tracking_zoom).omitted_when_absent(),
      optional("vlColorGrade", &R::vl_color_grade).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_project::AnimationsConfig> {
  using R = vl_project::AnimationsConfig;
  static constexpr std::string_view name = "AnimationsConfig";
  static constexpr auto extra = &R::extra;
  // The mouse spring's row is optional and the screen spring's is required, matching the member
  // types: none is a valid setting for the first and cannot be expressed for the second.
  static constexpr auto fields = vl_json::Fields{
      optional("mouseMovementSpring", &R::mouse_movement_spring),
      required("screenMovementSpring", &R::screen_movement_spring),
      required("motionBlurAmount", &R::motion_blur_amount),
  };
};

template <>
struct RecordSpec<vl_project::ProcessingConfig> {
  static constexpr std::string_view name = "ProcessingConfig";
  static constexpr auto extra = &vl_project::ProcessingConfig::extra;
  static constexpr auto fields =
      vl_json::Fields{required("improveRecordingQuality01", &vl_project::ProcessingConfig::improve_recording_quality01)};
};

template <>
struct RecordSpec<vl_project::ZoomsConfig> {
  static constexpr std::string_view name = "ZoomsConfig";
  static constexpr auto extra = &vl_project::ZoomsConfig::extra;
  static constexpr auto fields =
      vl_json::Fields{required("startAnimationEarly", &vl_project::ZoomsConfig::start_animation_early),
                 optional("vlZoomOnTyping", &vl_project::ZoomsConfig::vl_zoom_on_typing).omitted_when_absent()};
};

template <>
struct RecordSpec<vl_project::CameraOverlayLayout> {
  using R = vl_project::CameraOverlayLayout;
  static constexpr std::string_view name = "CameraOverlayLayout";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("overlayCameraPosition01", &R::overlay_camera_position01),
      required("overlayCameraSizeRatio01", &R::overlay_camera_size_ratio01),
      required("overlayCameraPaddingRatio01", &R::overlay_camera_padding_ratio01),
      required("overlayCameraAspectRatio", &R::overlay_camera_aspect_ratio),
      required("overlayZoomedCameraScale", &R::overlay_zoomed_camera_scale),
  };
};

template <>
struct RecordSpec<vl_project::SplitScreenLayout> {
  using R = vl_project::SplitScreenLayout;
  static constexpr std::string_view name = "SplitScreenLayout";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("splitDirection", &R::split_direction),
      required("splitFlip", &R::split_flip),
      optional("splitScreenRatio01", &R::split_screen_ratio01),
      required("enablePadding", &R::enable_padding),
  };
};

template <>
struct RecordSpec<vl_project::CutoutCameraLayout> {
  using R = vl_project::CutoutCameraLayout;
  static constexpr std::string_view name = "CutoutCameraLayout";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("cutoutCameraPositionX01", &R::cutout_camera_position_x01),
      required("cutoutCameraSizeRatio01", &R::cutout_camera_size_ratio01),
      required("cutoutCameraZoomedScale", &R::cutout_camera_zoomed_scale),
      optional("cutoutCameraAspectRatio", &R::cutout_camera_aspect_ratio),
  };
};

template <>
struct RecordSpec<vl_project::LayoutConfig> {
  using R = vl_project::LayoutConfig;
  static constexpr std::string_view name = "LayoutConfig";
  static constexpr auto extra = &R::extra;
  // The three nested layouts are records with their own specs, declared above. Keep them there: a
  // template specialization has to be declared before the first use that would instantiate it.
  static constexpr auto fields = vl_json::Fields{
      required("type", &R::type),
      required("cameraOverlay", &R::camera_overlay),
      required("splitScreen", &R::split_screen),
      required("cutoutCamera", &R::cutout_camera),
  };
};

template <>
struct RecordSpec<vl_project::DeviceConfig> {
  static constexpr std::string_view name = "DeviceConfig";
  static constexpr auto extra = &vl_project::DeviceConfig::extra;
  static constexpr auto fields = vl_json::Fields{required("enableMockup", &vl_project::DeviceConfig::enable_mockup),
                                            optional("frameKey", &vl_project::DeviceConfig::frame_key)};
};

template <>
struct RecordSpec<vl_project::OutputConfig> {
  using R = vl_project::OutputConfig;
  static constexpr std::string_view name = "OutputConfig";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("aspectRatio", &R::aspect_ratio),
      required("paddingRatio01", &R::padding_ratio01),
      required("avoidEmptyZoomArea", &R::avoid_empty_zoom_area),
  };
};

template <>
struct RecordSpec<vl_project::ScreenInset> {
  using R = vl_project::ScreenInset;
  static constexpr std::string_view name = "ScreenInset";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{required("size", &R::size), required("origin01", &R::origin01),
                                            required("alpha", &R::alpha), required("color", &R::color)};
};

template <>
struct RecordSpec<vl_project::Shadow> {
  using R = vl_project::Shadow;
  static constexpr std::string_view name = "Shadow";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields =
      vl_json::Fields{required("intensity", &R::intensity), required("distance", &R::distance),
                 required("angle", &R::angle), required("blur", &R::blur),
                 required("isDirectional", &R::is_directional)};
};

template <>
struct RecordSpec<vl_project::Background> {
  using R = vl_project::Background;
  static constexpr std::string_view name = "Background";
  static constexpr auto extra = &R::extra;
  // Rows count from left to right and then down, so the written order is type, color, gradient,
  // systemName, image, unsplash, blur. Moving a row within this grid changes the order of the keys
  // in the file.
  static constexpr auto fields = vl_json::Fields{
      required("type", &R::type),         required("color", &R::color),
      required("gradient", &R::gradient), optional("systemName", &R::system_name),
      optional("image", &R::image),       optional("unsplash", &R::unsplash),
      required("blur", &R::blur),
  };
};

template <>
struct RecordSpec<vl_project::StylesConfig> {
  using R = vl_project::StylesConfig;
  static constexpr std::string_view name = "StylesConfig";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("screenBorderRadius", &R::screen_border_radius),
      required("cameraBorderRadiusRatio01", &R::camera_border_radius_ratio01),
      required("screenInset", &R::screen_inset),
      required("shadow", &R::shadow),
      required("background", &R::background),
  };
};

template <>
struct RecordSpec<vl_project::Config> {
  using R = vl_project::Config;
  static constexpr std::string_view name = "Config";
  static constexpr auto extra = &R::extra;
  // No row here, or in any group above, uses defaulted(), unlike "speed" in AudioClip, which falls
  // back to 1.0. The member initializers therefore describe a new project and are not handed to
  // the reader as substitutes for missing keys.
  static constexpr auto fields = vl_json::Fields{
      required("crop", &R::crop),
      required("cursor", &R::cursor),
      required("captions", &R::captions),
      required("audio", &R::audio),
      required("camera", &R::camera),
      required("animations", &R::animations),
      required("processing", &R::processing),
      required("zooms", &R::zooms),
      required("defaultLayout", &R::default_layout),
      required("device", &R::device),
      required("output", &R::output),
      required("styles", &R::styles),
  };
};

// Compiled once, in config.cpp: a configuration's records are most of the compile time of each
// file that reads or writes one.
extern template vl::Result<vl_project::Config, Error> read_record<vl_project::Config>(const Object&);
// Each of these four declarations keeps a file that includes this header from instantiating the
// function itself. Each needs a matching explicit instantiation in config.cpp, or its callers fail
// to link; a change of signature has to be made in both places.
extern template vl::Result<vl_project::Config, Error> read_record<vl_project::Config>(const Value&);
extern template vl::Result<vl_project::Config, Error> read_record_text<vl_project::Config>(TextReader&);
// Since the code for Config lives in config.cpp, an edit to a table above takes effect once that
// file is rebuilt. A library still built from the earlier table would go on reading and writing
// the earlier keys.
extern template Value write_record<vl_project::Config>(const vl_project::Config&);

}  // namespace vl_json
