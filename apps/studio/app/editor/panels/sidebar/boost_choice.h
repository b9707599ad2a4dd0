#pragma once
// The "Boost" choice of a clip's own gain, and the gain a clip is shown with.

#include "ui/context.h"
#include "vl_project/audio_clips.h"
#include "vl_project/config.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorelle::sidebar {

inline constexpr double kBoostOptionsDb[] = {0, 6, 12, 18};

// "Off", "+6 dB", "+12 dB", "+18 dB".
std::span<const std::string> boost_labels();

// The option less than 0.5 dB from `gain_db`, or none: a gain halfway between two options
// matches neither.
std::optional<std::size_t> boost_option_near(double gain_db);

// The gain a clip's Boost choice starts from: the clip's own vlBoostDb when it has one, else
// the project's microphone boost (0..24 dB) for a microphone clip and 0 for system audio.
double audio_clip_boost_db(const vl_project::AudioClip& c, const vl_project::AudioConfig& audio);

// "Boost", its four options with the one near `gain_db` highlighted, and the hint. The gain of
// an option chosen this frame; `rects` receives where the options were drawn.
std::optional<double> boost_choice(ui::Context& ctx, double gain_db, std::vector<ui::Rect>* rects = nullptr);

}  // namespace vorelle::sidebar
