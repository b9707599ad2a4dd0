/*
 * Shows the most recent keystroke as a row of keycaps centred near the bottom of the frame. For a
 * frame at time t, shortcut_layer finds the press to show and its opacity, sizes the row, and
 * draws a new texture only when the cache key differs from the one held in ShortcutsState. Opacity
 * and position go on the layer rather than into the picture, so a fade reuses one texture. The
 * keystrokes have to be sorted by time_ms, since the lookup is a binary search.
 */
#include "vl_session/shortcuts.h"

#include <algorithm>
#include <cmath>

#include "vl_render/color.h"

namespace vl_session::shortcuts {
namespace {

constexpr double kShowMs = 1200;
constexpr double kFadeInMs = 80;
constexpr double kFadeOutMs = 250;
constexpr float kPlateAlpha = 0.78f;
constexpr double kMargin = 0.045;
constexpr double kAboveCaptions = 1.9;

// The frame height enters the key only through the size, rounded to a whole number, so sizes less
// than a pixel apart can share a picture. The clamp comes before the cast because a negative
// double has no defined unsigned value.
std::string key_of(const vl_engine::Keystroke& press, float size, const std::string& plate, std::uint32_t width) {
  std::string key;
  for (std::size_t i = 0; i < press.keys.size(); ++i) key += (i ? " " : "") + press.keys[i];
  const double whole = std::clamp(std::round(double(size)), 0.0, 4294967295.0);
  return key + "|" + std::to_string(std::uint64_t(whole)) + "|" + plate + "|" + std::to_string(width);
}

}  // namespace

std::optional<ShownPress> shown_press(const std::vector<vl_engine::Keystroke>& keystrokes, double t) {
  // Finds the first press later than t, so the one before it is the latest at or before t; of
  // presses with equal times the last in the list wins.
  const auto after = std::upper_bound(keystrokes.begin(), keystrokes.end(), t,
                                      [](double v, const vl_engine::Keystroke& k) { return v < k.time_ms; });
  if (after == keystrokes.begin()) return std::nullopt;
  const auto at = std::prev(after);
  const double age = t - at->time_ms;
  // Written as a negation so that a NaN age also shows nothing.
  if (!(age < kShowMs)) return std::nullopt;
  // A press that comes while the one before would still be on screen skips the fade-in, so quick
  // typing does not flicker: presses at 1000 and 1500 are 500 apart, and the second starts at full
  // opacity.
  const bool replaces = at != keystrokes.begin() && at->time_ms - std::prev(at)->time_ms < kShowMs;
  const double entrance = replaces ? 1 : std::min(age / kFadeInMs, 1.0);
  // A first press at age 40 has 40 / 80 = 0.5; at age 1075 any press has 125 / 250 = 0.5.
  const double opacity = std::clamp(std::min((kShowMs - age) / kFadeOutMs, 1.0) * entrance, 0.0, 1.0);
  // The result points into the caller's vector and holds only while that vector is unchanged.
  return ShownPress{&*at, static_cast<float>(opacity)};
}

vl_render::text::KeycapRow badge_row(const vl_engine::Keystroke& press, const vl_project::CaptionsConfig& config,
                                     std::uint32_t width, std::uint32_t height) {
  vl_render::text::KeycapRow row;
  row.keys = press.keys;
  row.text_color = {1, 1, 1, 1};
  const auto plate = vl_render::parse_hex_color(config.background_color).value_or(vl_render::Color{0, 0, 0, 1});
  row.cap_color = {plate.red, plate.green, plate.blue, kPlateAlpha};
  row.size = static_cast<float>(std::clamp(config.shortcuts_size_ratio, 0.02, 0.3) * 0.7 * height);
  row.max_width = static_cast<float>(0.9 * width);
  row.font = vl_render::text::FontKind::Sans;
  return row;
}

vl::Rect badge_rect(const vl_project::CaptionsConfig& config, double w, double h, std::uint32_t width,
                                std::uint32_t height) {
  double b = height - kMargin * height;
  if (config.enable_transcript && config.position01.y > 0.5) {
    // With height 1000 and size_ratio 0.05 the bottom edge moves from 955 up by 95 to 860, which
    // leaves room for captions set in the lower half.
    b -= std::clamp(config.size_ratio, 0.01, 0.3) * height * kAboveCaptions;
  }
  return {std::round((width - w) * 0.5), std::round(std::max(b - h, 0.0)), w, h};
}

void shortcut_layer(ShortcutsState& state, const vl_project::CaptionsConfig& config, const vl_render::Gpu& gpu,
                    double t, std::uint32_t width, std::uint32_t height, std::vector<vl_render::Layer>& layers) {
  if (!config.enable_shortcuts || state.keystrokes.empty()) return;
  const auto shown = shown_press(state.keystrokes, t);
  if (!shown) return;

  const vl_render::text::KeycapRow row = badge_row(*shown->press, config, width, height);
  std::string key = key_of(*shown->press, row.size, config.background_color, width);
  // The key and texture change together, and only after both drawing and upload succeed, so a
  // failure is tried again on the next frame.
  if (state.cache_key != key) {
    const auto image = vl_render::text::render_keycaps(row);
    if (!image) return;
    auto texture = gpu.upload_rgba(image->width, image->height, image->rgba, "shortcut");
    if (!texture) return;  // no badge this frame; badges log nothing
    state.cache_key = std::move(key);
    state.texture = std::move(*texture);
  }
  const vl::Rect dst =
      badge_rect(config, state.texture.width(), state.texture.height(), width, height);
  layers.push_back(vl_render::Layer{vl_render::Layer::Cursor{
      state.texture, dst, {float(dst.x + dst.width / 2), float(dst.y + dst.height / 2)}, 0, shown->opacity}});
}

}  // namespace vl_session::shortcuts
