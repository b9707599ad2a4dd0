/*
 * Turns a project document of version 3, whose settings lie in one flat config, into the current
 * Project. read_project_v3_document parses the JSON and is where errors come out;
 * migrate_v3_project then converts the parsed document and reports none. Settings go through
 * config_from_flat, which writes out a default for most absent options, and scenes through
 * scene_from_v3. The small helpers before them each settle one setting that changed its form.
 */
#include "vl_project/project_v3.h"

#include "vl_json/object_ops.h"
#include "vl_project/new_items.h"

#include <algorithm>
#include <cmath>

namespace vl_project {
namespace {

// In order: stiffness, damping, mass, clamp, precision. The last two are repeated as fallbacks in
// spring_or_default and must stay equal to these.
constexpr Spring kDefaultSpring{125, 12, 1.5, true, 0.002};

// A spring of the old document keeps its constants; precision and clamp get the defaults.
Spring spring_or_default(const std::optional<Spring>& s) {
  if (!s) return kDefaultSpring;
  return {s->stiffness, s->damping, s->mass, s->clamp.value_or(true), s->precision.value_or(0.002)};
}

// An absent optional equals no string, so absent and unknown effects both end as no effect.
std::optional<ClickEffect> click_effect_from(const std::optional<std::string>& text) {
  if (text == "circle") return ClickEffect{ClickEffect::Type::Circle, std::nullopt};
  if (text == "ripple") return ClickEffect{ClickEffect::Type::Ripple, std::nullopt};
  return std::nullopt;
}

// Width divided by height: 0.5625 is 9 / 16. Anything else, a missing value included, means a
// square camera.
double camera_aspect_from(const std::optional<vl_json::Value>& v) {
  if (v && v->is_string() && v->as_string() == "vertical") return 0.5625;
  if (v && v->is_string() && v->as_string() == "horizontal") return 16.0 / 9.0;
  return 1;
}

// Accepts a plain number as the ratio or an object with x and y: {x: 16, y: 9} gives 1.78.
// Anything unusable gives a default AspectRatio.
AspectRatio output_aspect_from(const std::optional<vl_json::Value>& v) {
  if (!v) return {};
  if (v->is_number()) return {v->as_double()};
  if (!v->is_object()) return {};
  const vl_json::Value* x = v->find("x");
  const vl_json::Value* y = v->find("y");
  // Testing y here keeps the division below from a zero or negative divisor.
  if (!x || !y || !x->is_number() || !y->is_number() || y->as_double() <= 0) return {};
  const double ratio = x->as_double() / y->as_double();
  if (!std::isfinite(ratio)) return {};
  return {ratio};
}

// The member `key` of `holder` when `holder` is an object.
const vl_json::Value* member_of(const std::optional<vl_json::Value>& holder, std::string_view key) {
  return holder && holder->is_object() ? holder->find(key) : nullptr;
}

// The first source that has a point wins: default layout, then default camera mode, then the flat
// point, then the named corner. y = 1 is the bottom edge, so without any hint the camera sits at
// the bottom right. Whichever source is used, the result is snapped to an anchor.
Point camera_position_from(const flat::Config& c) {
  std::optional<Point> p = read_optional_point(member_of(c.default_layout, "cameraPositionPoint"));
  if (!p) p = read_optional_point(member_of(c.default_camera_mode, "cameraPositionPoint"));
  if (!p) p = c.camera_position_point;
  if (!p) p = c.camera_position == "bottom-left" ? Point{0, 1} : Point{1, 1};
  return snap_camera_anchor(*p);
}

// Same precedence as for the position: layout, camera mode, flat value, then 0.35. A size that is
// not a number is passed over, not treated as an error.
double camera_size_from(const flat::Config& c) {
  for (const auto* holder : {&c.default_layout, &c.default_camera_mode})
    if (const vl_json::Value* size = member_of(*holder, "cameraSize"); size && size->is_number()) return size->as_double();
  return c.camera_size.value_or(0.35);
}

// The caller hands in the camera aspect it also stores in the camera settings, so both places
// agree.
LayoutConfig default_layout_from(const flat::Config& c, double camera_aspect) {
  LayoutConfig layout;  // split screen and cutout camera keep the new-layout values
  layout.type = "camera-overlay";
  layout.camera_overlay.overlay_camera_position01 = camera_position_from(c);
  layout.camera_overlay.overlay_camera_size_ratio01 = camera_size_from(c);
  layout.camera_overlay.overlay_camera_padding_ratio01 = 0.5;
  layout.camera_overlay.overlay_camera_aspect_ratio = camera_aspect;
  layout.camera_overlay.overlay_zoomed_camera_scale = c.camera_scale_during_zoom.value_or(0.7);
  return layout;
}

// A non-finite number counts as absent; the others are kept inside [lo, hi].
double clamped_or(const std::optional<double>& v, double lo, double hi, double fallback) {
  // With limits 0 to 100 and fallback 25, a stored 150 gives 100, while an infinite value gives 25
  // and not the limit.
  if (!v || !std::isfinite(*v)) return fallback;
  return std::clamp(*v, lo, hi);
}

double number_member_or_zero(const vl_json::Value& o, std::string_view key) {
  const vl_json::Value* v = o.find(key);
  return v && v->is_number() ? v->as_double() : 0;
}

ScreenInset screen_inset_from(const flat::Config& c) {
  double top = 0, left = 0, right = 0, bottom = 0;
  if (c.inset_padding && c.inset_padding->is_object()) {
    top = number_member_or_zero(*c.inset_padding, "top");
    left = number_member_or_zero(*c.inset_padding, "left");
    right = number_member_or_zero(*c.inset_padding, "right");
    bottom = number_member_or_zero(*c.inset_padding, "bottom");
  }
  ScreenInset inset;  // size 0 at (0, 0), alpha 0.5, black
  // With no padding the stored alpha and color are ignored as well; the inset keeps its default
  // values.
  if (top + left + right + bottom == 0) return inset;
  // Four paddings become one size and an origin that tells how they are shared out. Top 10, left
  // 30, right 10 and bottom 10 give horizontal 40 and vertical 20, so the size is 20 and the
  // origin (0.75, 0.5).
  const double horizontal = left + right;
  const double vertical = top + bottom;
  inset.size = std::max(horizontal, vertical) / 2;
  // An axis without padding is centred at 0.5, which also avoids dividing by zero.
  inset.origin01 = {horizontal > 0 ? left / horizontal : 0.5, vertical > 0 ? top / vertical : 0.5};
  inset.alpha = c.inset_alpha.value_or(0.5);
  inset.color = c.inset_color.value_or("#000000");
  return inset;
}

Gradient background_gradient_from(const flat::Config& c) {
  if (c.background_gradient) return *c.background_gradient;
  return {{0, 0}, {1, 1}, {{"#3F37C9", 0}, {"#8C87DF", 1}}};
}

// The save writes the kept keys after the project's own members and over them: an old
// "version" would undo the migration, an old "data" would replace the project's data (and, not
// being an object, make the saved file unreadable).
vl_json::Object extra_without_own_keys(vl_json::Object extra) {
  // Without a clashing key the object goes back as it came; otherwise it is rebuilt from the
  // members that remain.
  if (std::none_of(extra.begin(), extra.end(), [](const vl_json::Member& m) { return vl_json::names_key<Project>(m.key); }))
    return extra;
  vl_json::Object kept;
  kept.reserve(extra.size());
  for (vl_json::Member& m : extra)
    if (!vl_json::names_key<Project>(m.key)) kept.insert(std::move(m.key), std::move(m.value));
  return kept;
}

}  // namespace

// Works on settings only and needs nothing from the rest of the document. The fallbacks here
// decide how an old project that never stored an option looks after migration, so changing one
// changes such projects.
Config config_from_flat(const flat::Config& c) {
  Config out;

  out.crop.rect01 = c.recording_crop.value_or(Rect{0, 0, 1, 1});

  CursorConfig& cursor = out.cursor;
  cursor.hide = c.hide_cursor.value_or(false);
  cursor.size = c.cursor_size.value_or(48);
  cursor.stop_movement_in_last_part_ms = c.stop_cursor_movement_in_last_part_ms.value_or(0);
  // A stored cursor set wins. Without one the older cursor type decides: "cursorTouch" selects
  // "touch", everything else "macos-tahoe".
  cursor.set = c.cursor_set ? *c.cursor_set
                            : CursorSet{c.cursor_type == "cursorTouch" ? "touch" : "macos-tahoe", vl_json::Object()};
  cursor.click_effect = click_effect_from(c.click_effect);
  cursor.rotate_on_x_movement_ratio = c.cursor_rotate_on_x_movement_ratio.value_or(0.5);
  cursor.base_rotation = c.cursor_base_rotation.value_or(0);
  cursor.use_default_if_app_has_low_resolution = c.use_default_cursor_if_app_cursor_has_low_resolution.value_or(true);
  cursor.always_use_default = c.always_use_default_cursor.value_or(false);
  // This value and the next are passed on without a default, so an absent one is not replaced by a
  // number.
  cursor.hide_not_moving_after_ms = c.hide_not_moving_cursor_after_ms;
  cursor.loop_position_before_end_ms = c.loop_cursor_position_before_end_ms;
  cursor.remove_shake_treshold = c.remove_curshor_shake_treshold.value_or(500);
  cursor.optimize_original_types = c.optimize_original_cursor_types.value_or(true);

  CaptionsConfig& captions = out.captions;
  captions.enable_transcript = c.show_transcript.value_or(true);
  captions.enable_shortcuts = c.show_shortcuts.value_or(false);
  captions.hidden_shortcuts = c.hidden_shortcuts.value_or(vl_json::Object());
  captions.show_shortcuts_with_single_letters = c.show_shortcuts_with_single_letters.value_or(false);

  AudioConfig& audio = out.audio;
  audio.volume = c.audio_volume.value_or(1);
  audio.mute_microphone = c.mute_microphone.value_or(false);
  audio.mute_system_audio = c.mute_system_audio.value_or(false);
  audio.mute_external_device_audio = c.mute_external_device_audio.value_or(false);
  audio.mute_background_audio = c.mute_background_audio.value_or(false);
  // Two old keys can name the file; background_audio counts only when background_audio_file_name
  // is absent.
  audio.background_audio_file_name = c.background_audio_file_name ? c.background_audio_file_name : c.background_audio;
  audio.background_audio_volume = c.background_audio_volume.value_or(0.05);
  audio.click_sound_effect = c.click_sound_effect;
  audio.click_sound_effect_volume = c.click_sound_effect_volume.value_or(0.25);

  const double camera_aspect = camera_aspect_from(c.camera_aspect_ratio);
  out.camera.hide = c.hide_camera.value_or(false);
  out.camera.mirror = c.mirror_camera.value_or(false);
  out.camera.aspect_ratio = camera_aspect;

  // No spring at all means the movement is not sprung, which differs from an absent one, which
  // gets the defaults. The disable flag wins over a stored spring, and an absent flag does not
  // disable.
  out.animations.mouse_movement_spring =
      c.disable_mouse_movement_spring == true ? std::nullopt : std::optional(spring_or_default(c.mouse_movement_spring));
  out.animations.screen_movement_spring = spring_or_default(c.screen_movement_spring);
  out.animations.motion_blur_amount = c.motion_blur_amount.value_or(1);

  out.output.aspect_ratio = output_aspect_from(c.default_output_aspect_ratio);
  // The old value is a percentage, the new one a ratio: 15 becomes 0.15.
  out.output.padding_ratio01 = c.background_padding_ratio ? *c.background_padding_ratio / 100 : 0.1;
  out.output.avoid_empty_zoom_area = false;

  out.default_layout = default_layout_from(c, camera_aspect);

  out.device.enable_mockup = c.enable_device_mockup.value_or(true);
  out.device.frame_key = c.device_frame_key;

  StylesConfig& styles = out.styles;
  styles.screen_border_radius = c.window_border_radius.value_or(16);
  styles.camera_border_radius_ratio01 = c.camera_roundness.value_or(0.25);
  // The four shadow numbers are forced into their ranges, so a stored intensity of 0.9 becomes
  // 0.6.
  styles.shadow.intensity = clamped_or(c.shadow_intensity, 0, 0.6, 0.3);
  styles.shadow.distance = clamped_or(c.shadow_distance, 0, 100, 25);
  styles.shadow.angle = clamped_or(c.shadow_angle, 0, 180, 90);
  styles.shadow.blur = clamped_or(c.shadow_blur, 0, 30, 20);
  styles.shadow.is_directional = c.shadow_is_directional.value_or(false);
  styles.screen_inset = screen_inset_from(c);
  Background& background = styles.background;
  background.type = c.background_type.value_or("color");
  background.color = c.background_color.value_or("#3F37C9");
  background.gradient = background_gradient_from(c);
  background.system_name = c.background_system_name;
  background.image = c.background_image;
  background.unsplash = std::nullopt;
  background.blur = c.background_blur.value_or(0);
  return out;
}

// Takes the document by value because strings and extra members are moved out of it; a caller that
// still needs it must pass a copy.
Project migrate_v3_project(ProjectV3 doc) {
  Project p;
  p.version = "4.0.0";
  p.id = std::move(doc.id);
  p.name = std::move(doc.name);
  p.created_at = doc.created_at;
  p.updated_at = doc.updated_at;
  p.last_saved_at = doc.last_saved_at;
  p.config = config_from_flat(doc.config);
  p.scenes.reserve(std::max<std::size_t>(doc.scenes.size(), 1));
  for (const SceneV3& scene : doc.scenes) p.scenes.push_back(scene_from_v3(scene));
  // A migrated project has at least one scene, which code calling scenes.front() depends on.
  if (p.scenes.empty()) p.scenes.push_back(new_scene("Default", 0));
  p.extra = extra_without_own_keys(std::move(doc.extra));
  // The flags move from the old meta object to the project's data. An empty array is written when
  // there are none, so the key is present either way.
  const vl_json::Value* flags = doc.meta.get("recordingFlags");
  p.data.insert("recordingFlags", flags ? vl_json::value_clone(*flags) : vl_json::Value(vl_json::Array{}));
  return p;
}

vl::Result<ProjectV3, vl_json::Error> read_project_v3_document(const vl_json::Value& document) {
  return vl_json::read_record<ProjectV3>(document);
}

}  // namespace vl_project
