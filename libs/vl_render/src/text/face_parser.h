#pragma once
#include <cstdint>
#include <span>

#include "vl_render/text/fonts.h"

namespace vl_render::text {

// Parses the face at `index` of a font file whose bytes outlive the process. The face counts as
// parsed only when both the font reader (metrics) and the shaper accept it; null otherwise.
// A parsed face is never freed.
const Face* parse_face(std::span<const std::uint8_t> data, std::uint32_t index);

// Frees a face that parse_face made and nobody was given (another thread parsed it first).
void discard_unshared_face(const Face* face);

}  // namespace vl_render::text
