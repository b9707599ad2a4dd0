/*
 * Offers a clip's gain as one of four fixed boosts, with labels and gains paired by index, and
 * hands the chosen gain back to the caller, which does any storing.
 */
#include "app/editor/panels/sidebar/boost_choice.h"

#include "vl_engine/audio_lanes.h"
#include "widgets/rows.h"

#include <cmath>
#include <string>

namespace vorelle::sidebar {
namespace {

const std::string kBoostLabels[] = {"Off", "+6 dB", "+12 dB", "+18 dB"};
// A position picked among the labels indexes the gains in boost_choice, so a label without its
// gain must not build.
static_assert(std::size(kBoostLabels) == std::size(kBoostOptionsDb));

}  // namespace

std::span<const std::string> boost_labels() { return kBoostLabels; }

std::optional<std::size_t> boost_option_near(double gain_db) {
  for (std::size_t i = 0; i < std::size(kBoostOptionsDb); ++i)
    if (std::abs(kBoostOptionsDb[i] - gain_db) < 0.5) return i;
  return std::nullopt;
}

double audio_clip_boost_db(const vl_project::AudioClip& c, const vl_project::AudioConfig& audio) {
  // An own boost of 0 counts as set, so a microphone clip switched to "Off" does not fall back to
  // the project's boost.
  if (c.boost_db) return *c.boost_db;
  return c.track == vl_project::AudioClipTrack::Microphone ? vl_engine::lanes::microphone_boost(audio) : 0.0;
}

std::optional<double> boost_choice(ui::Context& ctx, double gain_db, std::vector<ui::Rect>* rects) {
  widgets::section_title(ctx, "Boost");
  // A gain of 9 dB is 3 dB from both +6 and +12, so no option is marked.
  const auto picked = widgets::choice_row(ctx, boost_option_near(gain_db), kBoostLabels, rects);
  widgets::hint_label(ctx,
                      "Raises this clip only, with a limiter so loud words do not clip; other clips keep their own "
                      "level. Try +6 dB first; the volume slider is for fine tuning. Applied in preview and export.");
  if (!picked) return std::nullopt;
  return kBoostOptionsDb[*picked];
}

}  // namespace vorelle::sidebar
