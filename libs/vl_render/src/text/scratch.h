#pragma once
// Zeroed float buffers that keep their storage per thread between calls: large temporary
// buffers freed after every text would otherwise go back to the system and fault in anew.
#include <cstddef>
#include <vector>

namespace vl_render::text {

enum class Scratch { DrawBox, CaptionShadow, WordStrip, Count };

// A buffer of `n` zeros; valid until the next call with the same slot on this thread.
std::vector<float>& scratch_zeros(Scratch slot, std::size_t n);

}  // namespace vl_render::text
