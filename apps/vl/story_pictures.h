#pragma once
// The pictures a story project is made of: its background (the story's colour with its two
// soft glows), which becomes the project's recording, and the plain card its beats sit on.

#include "vl_core/image.h"
#include "vl_services/templates.h"

#include <cstdint>

namespace vl_companion {

// The background of `story` at width x height, opaque.
vl::RgbaImage story_background(const vl_services::templates::StoryTemplate& story, std::uint32_t width,
                               std::uint32_t height);

// A card of width x height in the story's card colour, a strip of its accent along the top.
vl::RgbaImage story_card(const vl_services::templates::StoryTemplate& story, std::uint32_t width,
                         std::uint32_t height);

}  // namespace vl_companion
