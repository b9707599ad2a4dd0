#pragma once
// Theme palettes: every colour of the interface comes from the active palette. The dark and
// light slots hold the chosen appearance's two palettes; the active one follows the theme in
// effect and drives the toolkit's own style.

#include "ui/context.h"
#include "ui/painter.h"

#include <array>
#include <cstdint>
#include <shared_mutex>

struct ImGuiStyle;

namespace vorelle::widgets::theme {

// Palette colours are premultiplied (the painter's colour).
using Rgba = ui::Rgba;

inline constexpr std::size_t kPaletteSize = 33;

// Roles of the entries used across the interface.
namespace role {
inline constexpr std::size_t WindowBg = 0, Panel = 1, Raised = 2, HoverBg = 3, Border = 4, Text = 5, MutedText = 6,
                             FaintText = 7, Accent = 8, AccentHover = 9, TextOnAccent = 12, LightItem = 18,
                             OrangeItem = 20, Danger = 24, Success = 25, OverlayFill = 27, OverlayStroke = 28,
                             Inverse = 29, InverseHoverBg = 30, InverseHover = 31;
}

struct Palette {
  std::array<Rgba, kPaletteSize> colors{};
  std::uint8_t dark = 0;
  std::array<std::uint8_t, 3> reserved{};  // carried along unchanged
  friend bool operator==(const Palette&, const Palette&) = default;
};

extern const Palette VORELLE_DARK, VORELLE_LIGHT, CATPPUCCIN_MOCHA, SOLARIZED_LIGHT, OSAKA_JADE;

// A palette behind a reader-writer lock; readers copy under the read lock.
class PaletteSlot {
 public:
  explicit PaletteSlot(const Palette& p) : p_(p) {}
  Palette read() const {
    std::shared_lock lock(m_);
    return p_;
  }
  Rgba color(std::size_t i) const {
    std::shared_lock lock(m_);
    return p_.colors[i];
  }
  bool is_dark() const {
    std::shared_lock lock(m_);
    return p_.dark != 0;
  }
  void write(const Palette& p) {
    std::unique_lock lock(m_);
    p_ = p;
  }

 private:
  mutable std::shared_mutex m_;
  Palette p_;
};

extern PaletteSlot DARK_PALETTE, LIGHT_PALETTE, ACTIVE_PALETTE;

// The active palette's colour `i`, as the toolkit's packed colour.
std::uint32_t color_u32(std::size_t i);
std::uint32_t pack(Rgba c);
// A premultiplied packed colour made straight, as the toolkit blends: each colour channel
// divided by the alpha and rounded (at most 255); clear and opaque colours stay as they are.
std::uint32_t unpremultiply(std::uint32_t c);

// The sizes of the five text styles the toolkit bakes fonts for: small, body, button,
// heading (proportional) and monospace.
struct TextSizes {
  float small = 11.5f, body = 14, button = 14, heading = 18, monospace = 13;
};
// The interface's spacing, its floating scroll bars and its text sizes; every other style
// value is left as it is. Applying twice gives what applying once gives.
void tune_style(ImGuiStyle& style, TextSizes& sizes);

// Makes the effective theme's palette active and rebuilds the toolkit's style from it.
void apply_palette(ui::Context& ctx);
// Applies only when the active palette no longer matches the effective theme's slot; true
// when it did.
bool sync_palette(ui::Context& ctx);
// How many times the style was rebuilt (for the tests of "only on change").
std::uint64_t palette_apply_count();

}  // namespace vorelle::widgets::theme
