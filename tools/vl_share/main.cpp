// vl-share PACKAGE VIDEO [--title TEXT] [--qr OUT.png]: shares VIDEO as the link of PACKAGE's
// project through the backend the settings name (VL_BACKEND_URL ...), prints the link's page
// and, with --qr, writes the link's QR code as the share box draws it.

#include "vl_image/png_encode.h"
#include "vl_image/qr_picture.h"
#include "vl_services/share_link.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  std::string package, video, title, qr;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--title" || a == "--qr") && i + 1 < argc) (a == "--title" ? title : qr) = argv[++i];
    else if (package.empty()) package = a;
    else if (video.empty()) video = a;
    else package.clear(), i = argc;
  }
  if (package.empty() || video.empty()) {
    std::fprintf(stderr, "usage: vl-share PACKAGE VIDEO [--title TEXT] [--qr OUT.png]\n");
    return 2;
  }
  int last = -1;
  auto link = vl_services::share::share_video_file(package, video, {title, "", {}}, {}, [&](float f) {
    const int percent = static_cast<int>(f * 100);
    if (percent / 10 != last / 10) std::fprintf(stderr, "uploaded %d%%\n", percent);
    last = percent;
  });
  if (!link) {
    std::fprintf(stderr, "vl-share: %s\n", link.error().c_str());
    return 1;
  }
  std::printf("%s\n", link->url.c_str());
  if (!qr.empty()) {
    const auto picture = vl_image::qr_picture(link->url);
    if (!picture) {
      std::fprintf(stderr, "vl-share: the link does not fit a QR code\n");
      return 1;
    }
    auto png = vl_image::encode_png(*picture, vl_image::kFastPng);
    std::ofstream out(qr, std::ios::binary);
    if (png) out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    if (!png || !out) {
      std::fprintf(stderr, "vl-share: could not write %s\n", qr.c_str());
      return 1;
    }
  }
  return 0;
}
