/*
 * Turns recorded input into the cursor and click layers of one output frame. A pose in content
 * pixels is first mapped to a fraction of the visible crop and then onto the screen rectangle, and
 * the sprite and the clicks share that mapping so that they line up. Visibility and picture name
 * are looked up by binary search, so the input samples must be ordered by time. Pictures come
 * either from the recording or from a drawn cursor set, whose textures are cached in the session.
 */
#include "vl_session/cursor_layers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vl_core/log.h"
#include "vl_image/premultiply.h"
#include "vl_session/cursor_sets.h"

namespace vl_session::cursor {
namespace {

using vl_engine::InputTrack;
using vl_engine::camera::CursorPose;
using vl_engine::camera::SpringState;

constexpr std::string_view kRecordedSet = "macos-tahoe";  // draws the pictures recorded with the screen
constexpr std::string_view kDefaultCursor = "arrow";
constexpr double kTypingHidesMs = 1000;
constexpr double kClickMs = 420;

// A mass of 0 makes the springs jump onto their targets.
const vl_project::Spring kUnsmoothed{1, 1, 0, false, 0.002};

// The look of a press at u = 1 - its age / 420 ms, with e = 1 - u^2 (fast start, slow end) and
// S the cursor size in output pixels: the fill's alpha times u, a white edge of alpha edge x u^2,
// radius (radius_base + radius_e x e) x S, ring width ring_ratio x S within [ring_min, ring_max].
struct ClickLook {
  vl_render::Color fill;
  float edge;
  double radius_base, radius_e;
  double ring_ratio, ring_min, ring_max;
};
constexpr ClickLook kClickLooks[] = {
    {{0, 0, 0, 0}, 0.4f, 0, 1.4, 0.06, 1.5, 4},              // ripple
    {{1, 1, 1, 0.16f}, 0.45f, 0.32, 0.22, 0.025, 1, 2.5},  // circle
};
// The table is indexed by the enum's value, so its rows must follow the enum's order; this check
// covers only their number.
static_assert(std::size(kClickLooks) == std::size_t(vl_project::ClickEffect::Type::Count),
              "click look table out of sync");

// The index of the last sample at or before `t` plus one (0: none yet).
std::size_t samples_until(const InputTrack& input, double t) {
  // Samples at 0, 10 and 20 give 2 for t = 10 and 1 for t = 9.
  const auto after = std::upper_bound(input.samples.begin(), input.samples.end(), t,
                                      [](double v, const vl_engine::CursorSample& c) { return v < c.time_ms; });
  return static_cast<std::size_t>(after - input.samples.begin());
}

}  // namespace

// The smoothing in the config applies only when it is set and not switched off; position and scale
// always share the same settings.
void configure_springs(vl_engine::camera::SmoothedCursor& cursor, const std::optional<vl_project::Spring>& mouse,
                       bool unsmoothed) {
  const vl_project::Spring& settings = !unsmoothed && mouse ? *mouse : kUnsmoothed;
  for (SpringState* s : {&cursor.x, &cursor.y, &cursor.scale}) s->take_settings(settings);
}

// The springs are set up before each step because the slice, and with it the choice to smooth, can
// change from frame to frame. A reset has to come before the step too, so that the step starts
// from the new source time.
std::optional<CursorPose> step_cursor(vl_engine::camera::SmoothedCursor& cursor, const InputTrack& input,
                                      const vl_project::Config& config, const CursorFrame& frame) {
  configure_springs(cursor, config.animations.mouse_movement_spring,
                    frame.slice && frame.slice->disable_smooth_mouse_movement);
  if (frame.reset) cursor.reinitialize(input, frame.source_ms);
  const auto& c = config.cursor;
  return cursor.step(input, frame.source_ms, frame.dt, c.rotation_mode == "velocity", c.rotate_on_x_movement_ratio,
                     c.base_rotation);
}

// With content 1000 wide and a crop from 0.25 with width 0.5, a pose at x = 500 gives (0.5 - 0.25)
// / 0.5 = 0.5. The result is not clamped: below 0 or above 1 means outside the crop. Without a
// pose it is the centre.
vl_project::Point crop_fraction(const std::optional<CursorPose>& pose, const CursorFrame& frame) {
  if (!pose) return {0.5, 0.5};
  return {(pose->x / frame.content_width - frame.crop.x) / frame.crop.width,
          (pose->y / frame.content_height - frame.crop.y) / frame.crop.height};
}

// The plain switches are tested first, then stillness, then typing.
bool cursor_hidden(const InputTrack& input, const vl_project::CursorConfig& config, const CursorFrame& frame,
                   bool has_pose) {
  if (!frame.screen_drawn || !has_pose || config.hide || (frame.slice && frame.slice->hide_cursor)) return true;
  const double s = frame.source_ms;
  const std::size_t moved = samples_until(input, s);
  if (config.hide_not_moving_after_ms) {
    const double since = s - *config.hide_not_moving_after_ms;
    const auto first = std::lower_bound(input.samples.begin(), input.samples.end(), since,
                                        [](const vl_engine::CursorSample& c, double v) { return c.time_ms < v; });
    // With a limit of 2000 at time 10000, the cursor stays only if some sample lies from 8000 to
    // 10000.
    if (first == input.samples.end() || !(first->time_ms <= s)) return true;
  }
  if (moved == 0) return false;  // typing before the first movement does not hide
  // Finds the latest press up to now; the whole list is scanned, so the presses need no order.
  std::optional<double> key;
  for (const vl_engine::KeyPress& press : input.key_presses) {
    const double k = press.time_ms;
    if (k <= s && (!key || k > *key)) key = k;
  }
  // A press at 5000 after a last movement at 4800 hides the cursor through 6000, or until a sample
  // at 5000 or later is reached. The index is valid because zero samples returned above.
  return key && s - *key <= kTypingHidesMs && *key > input.samples[moved - 1].time_ms;
}

// Before the first sample the first sample's cursor is used. An index beyond the recorded names
// falls back to the arrow.
std::string cursor_name(const InputTrack& input, const vl_project::CursorConfig& config, double source_ms) {
  if (config.always_use_default || input.samples.empty()) return std::string(kDefaultCursor);
  const std::size_t k = samples_until(input, source_ms);
  const auto index = input.samples[k == 0 ? 0 : k - 1].cursor;
  return index < input.cursor_names.size() ? input.cursor_names[index] : std::string(kDefaultCursor);
}

// Tries the drawn picture, the recorded one of the same name, the drawn arrow, and last the
// recorded arrow. The recorded set skips both drawn steps. The result is null when none of them
// exists.
std::shared_ptr<const RecordedCursor> cursor_picture(EditSession& session, const std::string& set,
                                                     const std::string& name) {
  const bool drawn_set = set != kRecordedSet;
  const auto recorded = [&session](const std::string& type) -> std::shared_ptr<const RecordedCursor> {
    const auto it = session.recorded_cursors.find(type);
    return it == session.recorded_cursors.end() ? nullptr : it->second;
  };
  const std::string arrow(kDefaultCursor);
  if (drawn_set) {
    if (auto p = session.cursor_texture(set, name)) return p;
  }
  if (auto p = recorded(name)) return p;
  if (drawn_set) {
    if (auto p = session.cursor_texture(set, arrow)) return p;
  }
  return recorded(arrow);
}

vl_render::Layer cursor_sprite(const RecordedCursor& picture, const CursorPose& pose, const CursorFrame& frame,
                               double size) {
  const vl_project::Point f = crop_fraction(pose, frame);
  // Dividing by the picture's height makes the drawn height depend on size, zoom and scale, not on
  // the picture: 32 high with size 32 and zoom 2 gives k = 2 and 64 pixels, the other factors
  // being 1. The floor of 1 avoids a division by zero.
  const double k = pose.scale * frame.zoom * frame.pixel_scale * size / std::max(picture.height, 1.0);
  const double px = frame.screen.x + f.x * frame.screen.width, py = frame.screen.y + f.y * frame.screen.height;
  // The rectangle is shifted so that the hot spot lands on the pointer: a hot spot at 2 with k = 2
  // puts the left edge at px - 4. The angle changes from degrees to radians.
  return vl_render::Layer{vl_render::Layer::Cursor{
      picture.texture,
      {px - picture.hot_spot_x * k, py - picture.hot_spot_y * k, picture.width * k, picture.height * k},
      {float(px), float(py)},
      static_cast<float>(pose.angle * (std::numbers::pi / 180)),
      1}};
}

void click_layers(const InputTrack& input, const vl_project::CursorConfig& config, const CursorFrame& frame,
                  std::vector<vl_render::Layer>& layers) {
  if (!frame.screen_drawn || !config.click_effect) return;
  const auto& effect = *config.click_effect;
  ClickLook look = kClickLooks[std::size_t(effect.type)];
  if (effect.type == vl_project::ClickEffect::Type::Ripple && effect.pull_size01) {
    // A pull size of 0.1 gives 15 x 0.1 + 0.8 = 2.3 in place of the table's 1.4.
    look.radius_e = 15 * *effect.pull_size01 + 0.8;
  }
  const double s = frame.source_ms;
  const double size = frame.pixel_scale * frame.zoom * config.size;
  // For a ripple, size 40 gives a ring of 2.4; size 10 would give 0.6 and is raised to 1.5, and
  // size 100 would give 6 and is cut to 4.
  const double ring = std::min(look.ring_max, std::max(look.ring_min, look.ring_ratio * size));
  // Goes from the last click back, so later presses are appended first. Presses that overlap in
  // time each get their own layer.
  for (auto c = input.clicks.rbegin(); c != input.clicks.rend(); ++c) {
    if (!c->is_press || !(c->time_ms <= s) || !(s - c->time_ms < kClickMs)) continue;
    const double p = std::clamp((s - c->time_ms) / kClickMs, 0.0, 1.0);
    // For the circle 210 ms after the press, u is 0.5 and e is 0.75: the radius is 0.32 + 0.22 x
    // 0.75 = 0.485 sizes, the fill's alpha 0.08 and the edge's 0.1125.
    const double u = 1 - p, e = 1 - u * u;
    // Only the position of this pose is read, so its scale and angle do not matter.
    const vl_project::Point at = crop_fraction(CursorPose{c->x, c->y, 1, 0}, frame);
    vl_render::Layer::Click click;
    click.center = {float(frame.screen.x + at.x * frame.screen.width), float(frame.screen.y + at.y * frame.screen.height)};
    click.radius = static_cast<float>((look.radius_base + look.radius_e * e) * size);
    click.ring_width = static_cast<float>(ring);
    click.fill = look.fill;
    click.fill.alpha = static_cast<float>(look.fill.alpha * u);
    click.edge = {1, 1, 1, static_cast<float>(look.edge * u * u)};
    layers.push_back(vl_render::Layer{click});
  }
}

}  // namespace vl_session::cursor

namespace vl_session {

std::shared_ptr<const RecordedCursor> EditSession::cursor_texture(const std::string& set, const std::string& name) {
  // The empty entry goes in before anything is loaded, so a missing picture or a failed upload is
  // remembered as null and neither retried nor logged again.
  auto [entry, fresh] = cursor_set_images.try_emplace({set, name});
  if (!fresh) return entry->second;
  auto image = cursor_sets::cursor_image(set, name);
  if (!image) return nullptr;  // remembered as absent
  // The drawn pictures hold colours that are not yet multiplied by alpha.
  vl_image::premultiply(image->pixels);
  auto texture = gpu.upload_rgba(image->width_px, image->height_px, image->pixels, "cursor " + set + "/" + name);
  if (!texture) {
    vl::log::warn("vl_session", "cursor " + set + "/" + name + ": " + texture.error().to_string());
    return nullptr;
  }
  // Size and hot spot stay in logical units, not pixels, because cursor_sprite scales both by the
  // same factor.
  entry->second = std::make_shared<const RecordedCursor>(
      RecordedCursor{std::move(*texture), image->width, image->height, image->hotspot_x, image->hotspot_y});
  return entry->second;
}

}  // namespace vl_session
