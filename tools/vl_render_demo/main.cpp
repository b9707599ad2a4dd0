// vl-render-demo OUT.png: draws the demo frame at 1280 x 720 on a headless GPU context and
// writes it as a PNG.
#include <cstdio>
#include <fstream>

#include "demo_scene.h"
#include "vl_image/png_encode.h"
#include "vl_render/compositor.h"
#include "vl_render/shader_cache.h"

namespace {

// Any error with a to_string(): the compositor's and the image encoder's.
template <class Error>
int fail(const char* what, const Error& e) {
  std::fprintf(stderr, "vl-render-demo: %s: %s\n", what, e.to_string().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  vl_render::use_failing_shader_cache();
  if (argc != 2) {
    std::fprintf(stderr, "usage: vl-render-demo OUT.png\n");
    return 2;
  }
  // The context comes first because both the compositor and the scene's textures are made from it.
  // Each step stops the tool with exit code 1 and the name of the stage that failed.
  auto gpu = vl_render::Gpu::create();
  if (!gpu) return fail("GPU", gpu.error());
  auto compositor = vl_render::Compositor::create(*gpu);
  if (!compositor) return fail("compositor", compositor.error());
  auto scene = vl_render::demo::make_demo_scene(*gpu);
  if (!scene) return fail("scene", scene.error());
  constexpr std::uint32_t kWidth = 1280, kHeight = 720;
  if (auto drawn = compositor->render(vl_render::demo::demo_frame(*scene, kWidth, kHeight)); !drawn) {
    return fail("render", drawn.error());
  }
  // Reads the picture that the render above left in the compositor, so it has to come after it.
  auto pixels = compositor->read_pixels();
  if (!pixels) return fail("readback", pixels.error());
  // The pixels are paired with kWidth and kHeight here, so these have to be the same sizes that
  // demo_frame was given.
  auto png = vl_image::encode_png({kWidth, kHeight, std::move(*pixels)}, vl_image::kFastPng);
  if (!png) return fail("PNG", png.error());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // The flush pushes buffered bytes out now, so a full disk is noticed here; a failed open or
  // write shows up here as well.
  if (!out.flush()) {
    std::fprintf(stderr, "vl-render-demo: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %u x %u on %s\n", argv[1], kWidth, kHeight, gpu->renderer().c_str());
  return 0;
}
