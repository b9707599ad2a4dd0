#pragma once
// A picture of one monitor, the backdrop of the selection overlays.

#include "ui/textures.h"

#include <optional>

namespace vl_platform {
class Desktop;
}

namespace vorelle::screens {

// A picture of the monitor whose logical top-left corner is nearest (x, y), in points.
std::optional<ui::Texture> screen_backdrop(ui::TextureStore& store, const vl_platform::Desktop& desktop, float x,
                                           float y);

}  // namespace vorelle::screens
