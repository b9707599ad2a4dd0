#include "face_model_data.h"

#include <cstddef>

// VL_FACE_CASCADE_DIGEST carries the file's digest so that a compiler cache sees a change.
namespace {
[[maybe_unused]] constexpr const char* kCascadeDigest = VL_FACE_CASCADE_DIGEST;
}

asm(".section .rodata\n"
    ".balign 16\n"
    ".global vl_face_cascade_start\nvl_face_cascade_start:\n"
    ".incbin \"" VL_FACE_CASCADE "\"\n"
    ".global vl_face_cascade_end\nvl_face_cascade_end:\n"
    ".byte 0\n"
    ".previous\n");
extern "C" const char vl_face_cascade_start[];
extern "C" const char vl_face_cascade_end[];

namespace vl_vision {

std::string_view face_model_data() {
  return {vl_face_cascade_start, static_cast<std::size_t>(vl_face_cascade_end - vl_face_cascade_start)};
}

}  // namespace vl_vision
