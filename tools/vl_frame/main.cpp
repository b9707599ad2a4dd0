// vl-frame PACKAGE TIME_MS out.png [--height N]
// vl-frame --export PACKAGE OUT [--codec h264|hevc|prores|webm] [--gif] [--fps N] [--height N]
//          [--no-audio]
//   (an OUT without an extension gets the format's: .mp4, .mov, .webm or .gif)
//
// Opens the package as an editing session on a headless GPU and draws its frames with the
// compositor: the frame of one timeline time as a PNG, or the whole timeline through the
// export job (the chapters and details files beside it), printing the outcome and, on standard
// error, what the video shows other than the project asks (a recording cut or damaged). SIGTERM,
// SIGINT and SIGHUP cancel an export, which leaves no partial file, and exit 1.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/overloaded.h"
#include "vl_export/export_job.h"
#include "vl_export/render_video.h"
#include "vl_image/png_encode.h"
#include "vl_platform/quit_signals.h"
#include "vl_render/compositor.h"
#include "vl_render/shader_cache.h"
#include "vl_session/edit_session.h"

namespace {

using vl_export::ExportCodec;

struct Args {
  bool export_video = false;
  std::string package;
  double time_ms = 0;
  std::string out;
  std::uint32_t height = 1080;
  double fps = 30;
  ExportCodec codec = ExportCodec::H264;
  bool gif = false;
  bool audio = true;
};

int usage() {
  std::fprintf(stderr,
               "usage: vl-frame PACKAGE TIME_MS out.png [--height N]\n"
               "       vl-frame --export PACKAGE OUT [--codec h264|hevc|prores|webm] [--gif] [--fps N]\n"
               "                [--height N] [--no-audio]\n");
  return 2;
}

const std::map<std::string_view, ExportCodec> kCodecs = {
    {"h264", ExportCodec::H264}, {"hevc", ExportCodec::Hevc}, {"prores", ExportCodec::ProRes},
    {"webm", ExportCodec::WebM}};

bool parse(int argc, char** argv, Args& a) {
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--export") {
      a.export_video = true;
    } else if (arg == "--gif") {
      a.gif = true;
    } else if (arg == "--no-audio") {
      a.audio = false;
    } else if (arg == "--codec" && i + 1 < argc) {
      const auto it = kCodecs.find(argv[++i]);
      if (it == kCodecs.end()) return false;
      a.codec = it->second;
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

int export_video(const Args& a) {
  namespace ex = vl_export;
  auto [tx, rx] = vl::Channel<ex::ExportMsg>::make();
  ex::ExportJob job;
  job.settings.codec = a.gif ? ExportCodec::Gif : a.codec;
  // ffmpeg picks the container by the name's extension: a bare name gets the chosen format's,
  // as the program's own export names its files.
  job.out_path = a.out;
  if (!job.out_path.has_extension()) job.out_path += std::string(".") + ex::extension_of(job.settings.codec);
  job.settings.fps = a.fps;
  job.settings.height = a.height;
  job.settings.audio = a.audio;
  job.tx = std::move(tx);
  job.package = a.package;
  // Held by the callback: a signal may come after the export has returned.
  auto quit = std::make_shared<std::stop_source>();
  vl_platform::catch_quit_signals([quit](int) { quit->request_stop(); });
  job.cancel = quit->get_token();
  ex::export_job(std::move(job));
  ex::ExportProgress last;
  int status = 1;
  while (auto m = rx.try_recv()) {
    std::visit(vl::Overloaded{
                   [&](const ex::ExportProgress& p) { last = p; },
                   [&](const vl_engine::VideoDetails& d) { std::printf("title: %s\n", d.title.c_str()); },
                   [&](const ex::ExportWritten&) {},  // the path is printed with the Done
                   [&](const ex::ExportDone& d) {
                     if (const auto* path = std::get_if<std::filesystem::path>(&d.outcome)) {
                       std::printf("%s: %llu frames\n", path->c_str(), static_cast<unsigned long long>(last.done));
                       for (const std::string& w : d.warnings)
                         std::fprintf(stderr, "vl-frame: exported with a fault: %s\n", w.c_str());
                       status = 0;
                     } else {
                       status = fail(std::get<std::string>(d.outcome));
                     }
                   },
               },
               *m);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  vl_render::use_failing_shader_cache();
  Args a;
  if (!parse(argc, argv, a)) return usage();
  if (a.export_video) return export_video(a);
  auto gpu = vl_render::Gpu::create();
  if (!gpu) return fail(gpu.error().to_string());
  auto compositor = vl_render::Compositor::create(*gpu);
  if (!compositor) return fail(compositor.error().to_string());
  auto session = vl_session::EditSession::open(a.package, *gpu);
  if (!session) return fail(session.error().text());
  for (const std::string& m : session->media.mended_playlists) std::fprintf(stderr, "vl-frame: %s\n", m.c_str());

  const auto& canvas = session->canvas().canvas;
  const auto [width, height] = vl_export::output_size(canvas.width, canvas.height, a.height);
  if (auto r = session->render_frame(*compositor, a.time_ms, width, height); !r) return fail(r.error().text());
  auto pixels = compositor->read_pixels();
  if (!pixels) return fail(pixels.error().to_string());
  auto png = vl_image::encode_png(vl::RgbaImage{width, height, std::move(*pixels)}, vl_image::kFastPng);
  if (!png) return fail(png.error().to_string());
  std::ofstream(a.out, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  std::printf("%s: %ux%u at %.1f ms\n", a.out.c_str(), width, height, a.time_ms);
  return 0;
}
