/*
 * Turns the flat version 3 "config" object into a typed C++ struct and does no interpretation on
 * the way. The struct holds one optional member per known key, the table at the end of the header
 * ties each JSON key to its member, and a small codec covers the one member type that is a plain
 * pair of numbers. Data runs from the JSON object through the table into the struct, which the
 * migration then reads. Keys the table does not list travel along in a separate object, so they
 * are still there for the migration to see.
 */
#pragma once
// The configuration of version 3 projects: one flat object whose keys stand side by side. The
// reader checks each key's JSON kind and hands the values over as read; what they mean is
// settled by the migration into the grouped configuration (migrate_v3.h).

#include "vl_core/result.h"
#include "vl_json/record.h"
#include "vl_project/value_records.h"

#include <optional>
#include <string>
#include <utility>

namespace vl_project::flat {

// Every key is optional; null reads as absent. Keys it does not name go to `extra`.
struct Config {
  // Kept as plain text rather than an enum, as are the other named choices below, so a name this
  // struct knows nothing about still reads and is left for the migration to settle.
  std::optional<std::string> background_type;
  std::optional<std::string> background_color;
  std::optional<Gradient> background_gradient;
  std::optional<std::string> background_system_name;
  // Members typed as a raw Value take whatever JSON kind the file holds, so a number, a string or
  // an object all read here without failing. Code that uses one has to check its kind first. A
  // null still leaves the optional empty rather than holding a null Value.
  std::optional<vl_json::Value> background_image;
  std::optional<double> background_blur;
  std::optional<double> background_padding_ratio;
  std::optional<vl_json::Value> inset_padding;
  std::optional<std::string> inset_color;
  std::optional<double> inset_alpha;
  std::optional<double> motion_blur_amount;
  std::optional<double> cursor_size;
  std::optional<CursorSet> cursor_set;
  std::optional<double> cursor_rotate_on_x_movement_ratio;
  std::optional<double> cursor_base_rotation;
  // An optional bool has three states, and the migration can tell a missing key from a stored
  // false. Testing the member itself asks only whether the key was present: with false stored, `if
  // (c.hide_cursor)` is taken, so read the value with `*` or `value_or`.
  std::optional<bool> use_default_cursor_if_app_cursor_has_low_resolution;
  std::optional<bool> always_use_default_cursor;
  std::optional<double> hide_not_moving_cursor_after_ms;
  std::optional<double> loop_cursor_position_before_end_ms;
  // The spelling matches the JSON key "removeCurshorShakeTreshold" in the table below. The key is
  // part of the file format: if it were respelled there, stored values would land in `extra` and
  // this member would stay empty.
  std::optional<double> remove_curshor_shake_treshold;
  std::optional<bool> optimize_original_cursor_types;
  std::optional<std::string> click_effect;
  std::optional<std::string> click_sound_effect;
  std::optional<double> click_sound_effect_volume;
  std::optional<bool> hide_cursor;
  std::optional<Spring> mouse_movement_spring;
  std::optional<Spring> screen_movement_spring;
  std::optional<Spring> mouse_click_spring;
  std::optional<bool> disable_mouse_movement_spring;
  std::optional<vl_json::Value> default_output_aspect_ratio;
  std::optional<double> window_border_radius;
  std::optional<bool> always_keep_zoomed_in;
  std::optional<double> shadow_intensity;
  std::optional<double> shadow_angle;
  std::optional<double> shadow_distance;
  std::optional<double> shadow_blur;
  std::optional<bool> shadow_is_directional;
  std::optional<bool> hide_camera;
  std::optional<bool> mirror_camera;
  std::optional<double> camera_roundness;
  std::optional<double> camera_size;
  // A separate key from `camera_position_point`, which holds a Point. Both can be present in one
  // file, and nothing here ranks one over the other.
  std::optional<std::string> camera_position;
  std::optional<Point> camera_position_point;
  std::optional<double> camera_scale_during_zoom;
  std::optional<vl_json::Value> camera_aspect_ratio;
  std::optional<double> stop_cursor_movement_in_last_part_ms;
  std::optional<bool> show_shortcuts;
  // Unlike the raw Value members, this one must be a JSON object; its entries are kept unread.
  std::optional<vl_json::Object> hidden_shortcuts;
  std::optional<bool> show_shortcuts_with_single_letters;
  std::optional<bool> show_transcript;
  std::optional<double> transcript_size_ratio;
  std::optional<double> shortcuts_size_ratio;
  std::optional<double> audio_volume;
  std::optional<bool> mute_microphone;
  std::optional<bool> mute_system_audio;
  std::optional<bool> mute_external_device_audio;
  std::optional<bool> improve_microphone_audio;
  std::optional<std::string> background_audio_file_name;
  std::optional<bool> mute_background_audio;
  std::optional<double> background_audio_volume;
  std::optional<bool> microphone_in_stereo_mode;
  std::optional<std::string> device_frame_key;
  std::optional<vl_json::Value> default_layout;
  std::optional<bool> enable_device_mockup;
  std::optional<bool> adjust_device_frame_to_recording_size;
  // Two bare numbers, read by the pair codec below. They keep the order of the file: [2.5, 10]
  // gives first = 2.5 and second = 10.
  std::optional<std::pair<double, double>> recording_range;
  std::optional<Rect> recording_crop;
  std::optional<std::string> cursor_type;
  std::optional<std::string> background_audio;
  std::optional<vl_json::Value> default_camera_mode;
  // Not an optional: it is simply empty when each key in the file was a known one.
  vl_json::Object extra;
  // Compares `extra` as well, so two configs with the same settings but different unlisted keys
  // are unequal. An absent setting also differs from one stored with a value such as 0 or false.
  friend bool operator==(const Config&, const Config&) = default;
};

// The entries of a version 3 "config" object, or the first failure.
vl::Result<Config, vl_json::Error> read_config(const vl_json::Object& entries);

}  // namespace vl_project::flat

namespace vl_json {

// A range written as an array of exactly two numbers.
template <>
struct Codec<std::pair<double, double>> {
  // Handed to the conversion below as the description of what was expected, so it has to stay in
  // step with the shape that is accepted.
  static constexpr std::string_view expecting = "an array of length 2";
  static vl::Result<std::pair<double, double>, Error> from_value(const Value& v) {
    return value_as_number_pair(v, expecting);
  }
  // Builds a Value from the text first and then goes through `from_value`, so both ways in accept
  // the same input and the length rule lives in one place.
  static vl::Result<std::pair<double, double>, Error> from_text(TextReader& r) {
    return from_text_through_value<Codec>(r);
  }
  // The inverse of `from_value`: the pair {2.5, 10} is written as [2.5, 10], with no sorting or
  // rounding.
  static Value to_value(const std::pair<double, double>& p) { return Value(Array{p.first, p.second}); }
};

// Describes Config to the generic record reader. It has to follow the full definition of Config,
// since it takes member pointers, and the pair codec comes before it because a specialization must
// be declared before anything would instantiate it.
template <>
struct RecordSpec<vl_project::flat::Config> {
  using R = vl_project::flat::Config;
  static constexpr std::string_view name = "Config";
  // Names the member that collects the keys missing from the table.
  static constexpr auto extra = &R::extra;
  // The member's type decides how a key's value is read, so changing a type above changes what the
  // reader accepts. A new setting needs both a member and an entry here: without the entry the
  // member stays empty and its key goes to `extra`. The compiler does not catch a wrong pairing
  // between members of one type; "shadowBlur" tied to `shadow_angle` would still build, as both
  // are optional doubles.
  static constexpr auto fields = vl_json::Fields{
      optional("backgroundType", &R::background_type),
      optional("backgroundColor", &R::background_color),
      optional("backgroundGradient", &R::background_gradient),
      optional("backgroundSystemName", &R::background_system_name),
      optional("backgroundImage", &R::background_image),
      optional("backgroundBlur", &R::background_blur),
      optional("backgroundPaddingRatio", &R::background_padding_ratio),
      optional("insetPadding", &R::inset_padding),
      optional("insetColor", &R::inset_color),
      optional("insetAlpha", &R::inset_alpha),
      optional("motionBlurAmount", &R::motion_blur_amount),
      optional("cursorSize", &R::cursor_size),
      optional("cursorSet", &R::cursor_set),
      optional("cursorRotateOnXMovementRatio", &R::cursor_rotate_on_x_movement_ratio),
      optional("cursorBaseRotation", &R::cursor_base_rotation),
      optional("useDefaultCursorIfAppCursorHasLowResolution", &R::use_default_cursor_if_app_cursor_has_low_resolution),
      optional("alwaysUseDefaultCursor", &R::always_use_default_cursor),
      optional("hideNotMovingCursorAfterMs", &R::hide_not_moving_cursor_after_ms),
      optional("loopCursorPositionBeforeEndMs", &R::loop_cursor_position_before_end_ms),
      optional("removeCurshorShakeTreshold", &R::remove_curshor_shake_treshold),
      optional("optimizeOriginalCursorTypes", &R::optimize_original_cursor_types),
      optional("clickEffect", &R::click_effect),
      optional("clickSoundEffect", &R::click_sound_effect),
      optional("clickSoundEffectVolume", &R::click_sound_effect_volume),
      optional("hideCursor", &R::hide_cursor),
      optional("mouseMovementSpring", &R::mouse_movement_spring),
      optional("screenMovementSpring", &R::screen_movement_spring),
      optional("mouseClickSpring", &R::mouse_click_spring),
      optional("disableMouseMovementSpring", &R::disable_mouse_movement_spring),
      optional("defaultOutputAspectRatio", &R::default_output_aspect_ratio),
      optional("windowBorderRadius", &R::window_border_radius),
      optional("alwaysKeepZoomedIn", &R::always_keep_zoomed_in),
      optional("shadowIntensity", &R::shadow_intensity),
      optional("shadowAngle", &R::shadow_angle),
      optional("shadowDistance", &R::shadow_distance),
      optional("shadowBlur", &R::shadow_blur),
      optional("shadowIsDirectional", &R::shadow_is_directional),
      optional("hideCamera", &R::hide_camera),
      optional("mirrorCamera", &R::mirror_camera),
      optional("cameraRoundness", &R::camera_roundness),
      optional("cameraSize", &R::camera_size),
      optional("cameraPosition", &R::camera_position),
      optional("cameraPositionPoint", &R::camera_position_point),
      optional("cameraScaleDuringZoom", &R::camera_scale_during_zoom),
      optional("cameraAspectRatio", &R::camera_aspect_ratio),
      optional("stopCursorMovementInLastPartMs", &R::stop_cursor_movement_in_last_part_ms),
      optional("showShortcuts", &R::show_shortcuts),
      optional("hiddenShortcuts", &R::hidden_shortcuts),
      optional("showShortcutsWithSingleLetters", &R::show_shortcuts_with_single_letters),
      optional("showTranscript", &R::show_transcript),
      optional("transcriptSizeRatio", &R::transcript_size_ratio),
      optional("shortcutsSizeRatio", &R::shortcuts_size_ratio),
      optional("audioVolume", &R::audio_volume),
      optional("muteMicrophone", &R::mute_microphone),
      optional("muteSystemAudio", &R::mute_system_audio),
      optional("muteExternalDeviceAudio", &R::mute_external_device_audio),
      optional("improveMicrophoneAudio", &R::improve_microphone_audio),
      optional("backgroundAudioFileName", &R::background_audio_file_name),
      optional("muteBackgroundAudio", &R::mute_background_audio),
      optional("backgroundAudioVolume", &R::background_audio_volume),
      optional("microphoneInStereoMode", &R::microphone_in_stereo_mode),
      optional("deviceFrameKey", &R::device_frame_key),
      optional("defaultLayout", &R::default_layout),
      optional("enableDeviceMockup", &R::enable_device_mockup),
      optional("adjustDeviceFrameToRecordingSize", &R::adjust_device_frame_to_recording_size),
      optional("recordingRange", &R::recording_range),
      optional("recordingCrop", &R::recording_crop),
      optional("cursorType", &R::cursor_type),
      optional("backgroundAudio", &R::background_audio),
      optional("defaultCameraMode", &R::default_camera_mode),
  };
};

}  // namespace vl_json
