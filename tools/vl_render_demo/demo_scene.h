#pragma once
// A composed frame that shows what the compositor draws: a gradient background, a padded
// screen recording with rounded corners and a shadow, a camera bubble, a blur mask, a click
// ring and the cursor. The pictures are drawn procedurally, so no file is needed.

#include <cstdint>

#include "vl_core/result.h"
#include "vl_render/frame.h"
#include "vl_render/gpu.h"

namespace vl_render::demo {

struct DemoScene {
  GpuTexture screen;  // a 1600 x 1000 desktop
  GpuTexture camera;  // a 480 x 360 camera picture
  GpuTexture cursor;  // a 64 x 64 premultiplied arrow
};

vl::Result<DemoScene, RenderError> make_demo_scene(const Gpu& gpu);

// The frame at any output size; sizes scale with the output height.
Frame demo_frame(const DemoScene& scene, std::uint32_t width, std::uint32_t height);

}  // namespace vl_render::demo
