#pragma once

#include <cstdint>
#include <span>

namespace vl_image {

// Every channel of an RGBA pixel whose alpha a is below 255 becomes (c a + 127) / 255.
void premultiply(std::span<std::uint8_t> rgba);

}  // namespace vl_image
