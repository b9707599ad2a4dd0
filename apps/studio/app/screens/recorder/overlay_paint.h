#pragma once
// What the two selection overlays paint alike: the backdrop, the dimming around a rectangle
// and the dark pills with a centred text.

#include "ui/painter.h"
#include "ui/textures.h"

#include <optional>
#include <string_view>

namespace vorelle::recorder::overlay {

inline constexpr ui::Rgba kDim{0, 0, 0, 90};
inline constexpr ui::Rgba kPill{25, 25, 37, 240};
// The room a pill keeps each side of its text.
inline constexpr float kPillMargin = 15;

// The frozen screen over all of `area`, untinted.
void backdrop(const std::optional<ui::Texture>& texture, ui::Rect area);
// The four bands of `area` around `keep`: above and below across the whole width, left and
// right between keep's top and bottom.
void dim_around(ui::Painter& p, ui::Rect area, ui::Rect keep);
// A pill of `size` centred at `centre`, with `text` centred in it; widened to the text and its
// margins when `size` is narrower.
void pill(ui::Painter& p, ui::Vec2 centre, ui::Vec2 size, float radius, float text_size, std::string_view text);
// Half away from zero; not a number gives 0.
long long rounded(double v);

}  // namespace vorelle::recorder::overlay
