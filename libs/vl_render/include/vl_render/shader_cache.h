#pragma once
// The form of the graphics driver's shader cache, chosen once at a program's start.
//
// Mesa's default cache keeps its index in a sparse file mapped into memory: a new shader's
// entry is a store into a page of it, and once the disk is full (the user's disk, filled by a
// recording or another program) that store kills the process with SIGBUS. Its database form
// writes with write(2), which fails with ENOSPC instead, so the shader is only not cached. The
// setting is read when the driver makes its cache, so it must be made before the first GL or
// EGL context of the process, and before any thread starts: setenv is not safe beside getenv
// on another thread. A form the user chose in the environment stays.

namespace vl_render {

void use_failing_shader_cache();

}  // namespace vl_render
