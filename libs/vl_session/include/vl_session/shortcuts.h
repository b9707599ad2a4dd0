#pragma once
// Keystroke badges: the shortcut pressed during the recording, shown as a row of keycaps near
// the bottom centre of the frame for 1200 ms, above the captions when they sit in the lower
// half. Presses are on the recording's clock; the badge image is cached while one press shows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vl_engine/keystrokes.h"
#include "vl_project/config.h"
#include "vl_render/frame.h"
#include "vl_render/gpu.h"
#include "vl_render/text/layouts.h"

namespace vl_session::shortcuts {

struct ShortcutsState {
  std::vector<vl_engine::Keystroke> keystrokes;  // by time
  std::optional<std::string> cache_key;          // what `texture` shows
  vl_render::GpuTexture texture;
};

// The press on screen at recording time `t` and its opacity: it fades in over 80 ms unless it
// replaces a press of less than 1200 ms before, and fades out over its last 250 ms.
struct ShownPress {
  const vl_engine::Keystroke* press = nullptr;
  float opacity = 0;
};
std::optional<ShownPress> shown_press(const std::vector<vl_engine::Keystroke>& keystrokes, double t);

// The text engine's request for the keycaps of `press`.
vl_render::text::KeycapRow badge_row(const vl_engine::Keystroke& press, const vl_project::CaptionsConfig& config,
                                     std::uint32_t width, std::uint32_t height);

// Where a badge image of `w` x `h` goes: centred, its bottom edge 0.045 of the height above the
// frame's bottom, raised by 1.9 caption heights when captions are on in the lower half, and
// never above the frame's top.
vl::Rect badge_rect(const vl_project::CaptionsConfig& config, double w, double h, std::uint32_t width,
                                std::uint32_t height);

// Appends the badge of recording time `t` as one sprite layer, rasterising only when the press,
// its size, the plate colour or the output width changed; nothing when badges are off.
void shortcut_layer(ShortcutsState& state, const vl_project::CaptionsConfig& config, const vl_render::Gpu& gpu,
                    double t, std::uint32_t width, std::uint32_t height, std::vector<vl_render::Layer>& layers);

}  // namespace vl_session::shortcuts
