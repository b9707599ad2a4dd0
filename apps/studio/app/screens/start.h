#pragma once
// The start screen: the start bar at the window's bottom edge and, above it, the home section
// with the recent projects or the templates.

#include "app/screens/home.h"
#include "app/start_action.h"
#include "ui/context.h"
#include "ui/textures.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace vorelle::app {

namespace screen {
struct Start { Home home; };
}  // namespace screen

inline constexpr float kBarWidth = 1200;
inline constexpr float kBarHeight = 82;
inline constexpr float kHomeHeight = 430;  // the home section above the bar

// `recent`: the recent projects, read when the cards are made; `textures`: none without a GPU
// context; `dragging`: the drag of the window by its background, kept between frames.
std::optional<StartAction> draw_start(ui::Context& ctx, screen::Start& s, const std::vector<std::filesystem::path>& recent,
                                      ui::TextureStore* textures, bool& dragging);

}  // namespace vorelle::app
