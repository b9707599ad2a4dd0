/*
 * Gives each thread one buffer per slot; assign() zeroes n floats and reuses the capacity the
 * buffer already has.
 */
#include "text/scratch.h"

#include <array>

namespace vl_render::text {

std::vector<float>& scratch_zeros(Scratch slot, std::size_t n) {
  thread_local std::array<std::vector<float>, static_cast<std::size_t>(Scratch::Count)> buffers;
  std::vector<float>& buffer = buffers[static_cast<std::size_t>(slot)];
  buffer.assign(n, 0.0f);
  return buffer;
}

}  // namespace vl_render::text
