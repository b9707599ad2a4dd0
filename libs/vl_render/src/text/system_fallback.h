#pragma once
#include <cstddef>

#include "text/system_font_db.h"
#include "vl_render/text/fonts.h"

namespace vl_render::text {

// The parsed face of a database entry, answered only when it covers `c`. Each entry is parsed
// at most once per process (a failure is remembered too); each file is mapped at most once.
const Face* load_face(SystemFaceId id, char32_t c);

// How many characters were searched for (answers not yet remembered).
std::size_t system_font_searches();
// How many times a search fell through to the walk of every installed face.
std::size_t system_font_walks();

}  // namespace vl_render::text
