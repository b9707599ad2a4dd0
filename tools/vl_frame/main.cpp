// vl-frame PACKAGE TIME_MS out.png [--height N]
// vl-frame --export PACKAGE out.mp4 [--height N] [--fps N]
//
// Opens the package as an editing session on a headless GPU and draws its frames with the
// compositor: the frame of one timeline time as a PNG, or every frame of the timeline encoded.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "vl_engine/timeline_segments.h"
#include "vl_media/writer/video_writer.h"
#include "vl_render/compositor.h"
#include "vl_image/png_encode.h"
#include "vl_session/edit_session.h"

namespace {

struct Args {
  bool export_video = false;
  std::string package;
  double time_ms = 0;
  std::string out;
  std::uint32_t height = 1080;
  double fps = 30;
};

int usage() {
  std::fprintf(stderr,
               "usage: vl-frame PACKAGE TIME_MS out.png [--height N]\n"
               "       vl-frame --export PACKAGE out.mp4 [--height N] [--fps N]\n");
  return 2;
}

bool parse(int argc, char** argv, Args& a) {
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--export") {
      a.export_video = true;
    } else if ((arg == "--height" || arg == "--fps") && i + 1 < argc) {
      const double v = std::strtod(argv[++i], nullptr);
      if (!(v > 0)) return false;
      (arg == "--height" ? void(a.height = std::uint32_t(v)) : void(a.fps = v));
    } else {
      plain.emplace_back(arg);
    }
  }
  if (plain.size() != (a.export_video ? 2u : 3u)) return false;
  a.package = plain[0];
  a.out = plain.back();
  if (!a.export_video) {
    char* end = nullptr;
    a.time_ms = std::strtod(plain[1].c_str(), &end);
    if (end == plain[1].c_str() || *end != '\0') return false;
  }
  return true;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "vl-frame: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!parse(argc, argv, a)) return usage();
  auto gpu = vl_render::Gpu::create();
  if (!gpu) return fail(gpu.error().to_string());
  auto compositor = vl_render::Compositor::create(*gpu);
  if (!compositor) return fail(compositor.error().to_string());
  auto session = vl_session::EditSession::open(a.package, *gpu);
  if (!session) return fail(session.error().text());

  // The canvas's shape at the asked height, in even pixels as encoders want them.
  const double aspect = session->canvas().canvas.width / 1000;
  const auto width = std::uint32_t(std::lround(aspect * a.height / 2) * 2);
  const std::uint32_t height = a.height & ~1u;

  if (!a.export_video) {
    if (auto r = session->render_frame(*compositor, a.time_ms, width, height); !r) return fail(r.error().text());
    auto pixels = compositor->read_pixels();
    if (!pixels) return fail(pixels.error().to_string());
    auto png = vl_image::encode_png(vl::RgbaImage{width, height, std::move(*pixels)}, vl_image::kFastPng);
    if (!png) return fail(png.error().to_string());
    std::ofstream(a.out, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    std::printf("%s: %ux%u at %.1f ms\n", a.out.c_str(), width, height, a.time_ms);
    return 0;
  }

  const double end_ms = vl_engine::timeline::timeline_end(session->segments);
  vl_media::writer::WriterOptions options;
  options.width = width;
  options.height = height;
  options.fps = a.fps;
  options.duration_ms = end_ms;
  auto writer = vl_media::writer::VideoWriter::spawn(a.out, options);
  if (!writer) return fail(writer.error().text());
  std::size_t frames = 0;
  for (; frames / a.fps * 1000 < end_ms; ++frames) {
    const double t = frames * 1000 / a.fps;
    if (auto r = session->render_frame(*compositor, t, width, height); !r) return fail(r.error().text());
    auto pixels = compositor->read_pixels();
    if (!pixels) return fail(pixels.error().to_string());
    if (auto w = writer->write_frame(*pixels); !w) return fail(w.error().text());
  }
  auto path = std::move(*writer).finish();
  if (!path) return fail(path.error().text());
  std::printf("%s: %zu frames, %ux%u at %.3g fps\n", path->c_str(), frames, width, height, a.fps);
  return 0;
}
