#include "vl_render/shader_cache.h"

#include <cstdlib>

namespace vl_render {

// Overwrite is 0, so a value already in the environment wins.
void use_failing_shader_cache() { ::setenv("MESA_DISK_CACHE_DATABASE", "1", 0); }

}  // namespace vl_render
