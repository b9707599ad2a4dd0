#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "vl_render/text/fonts.h"

namespace vl_render::text {

// The face list of one kind from its three subset files (tried Latin, Latin Extended, Cyrillic)
// and the shared keyboard-symbol face (may be null): the first subset that parses is primary,
// the others follow in order, the keyboard face comes last, or alone when no subset parses.
std::vector<const Face*> build_face_list(
    const std::array<std::span<const std::uint8_t>, 3>& subsets, const Face* keyboard_symbols);

}  // namespace vl_render::text
