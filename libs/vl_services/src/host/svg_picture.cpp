/*
 * Draws SVG text into a PNG and adds it to a project as an ordinary picture. librsvg renders into
 * a cairo surface, whose pixels are converted to straight RGBA and encoded. The PNG then passes
 * through a private temporary folder, because the importer works from a file path, and that folder
 * is removed on success and failure alike. Rendering touches no project files, so a drawing that
 * fails leaves the project as it was.
 */
#include "vl_services/host/svg_picture.h"

#include "vl_image/png_encode.h"
#include "vl_services/host/media_files.h"
#include "vl_services/svg_fonts.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

namespace vl_services::host {
namespace {

namespace fs = std::filesystem;

constexpr float kLongestSide = 4096;
constexpr std::uint64_t kWidestPicture = 536'870'911;
// Text that names no family is set in the program's own face. A rule of the reader's own
// outranks the attributes of the element it matches, so it stays off a root that names a family.
constexpr std::string_view kDefaultFamily =
    "svg:not([font-family]):not([style*=\"font-family\"]):not([style*=\"font:\"]) { font-family: Inter }";

// These deleters let unique_ptr release the C library objects on each early return.
struct HandleUnref {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes ownership of the error and frees it, so the caller must not use the pointer afterwards. A
// null error is allowed and gives "unknown error".
std::string take_message(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// The drawing's size in user units: its width and height when they are absolute lengths, else
// its viewBox.
std::pair<float, float> user_size(RsvgHandle* handle) {
  double w = 0, h = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) return {float(w), float(h)};
  gboolean has_width = FALSE, has_height = FALSE, has_viewbox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle viewbox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height, &has_viewbox, &viewbox);
  if (has_viewbox) return {float(viewbox.width), float(viewbox.height)};
  return {0, 0};
}

// Never returns 0: a 10000 by 1 drawing at scale 0.4096 has a height of 0.4096, which rounds to 0
// and is raised to 1. The upper clamp keeps the conversion to an integer in range.
std::uint32_t pixels(float length, float scale) {
  const double rounded = std::round(double(length) * double(scale));
  return std::uint32_t(std::clamp(rounded, 1.0, double(std::numeric_limits<std::uint32_t>::max())));
}

// cairo's premultiplied native-endian ARGB into straight RGBA.
vl::RgbaImage unpremultiplied(cairo_surface_t* surface, std::uint32_t width, std::uint32_t height) {
  vl::RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (std::uint32_t y = 0; y < height; ++y) {
    // cairo may pad its rows, so the source advances by stride while the output is packed at width
    // * 4 bytes.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    std::uint8_t* out = image.pixels.data() + std::size_t(y) * width * 4;
    for (std::uint32_t x = 0; x < width; ++x, out += 4) {
      const std::uint32_t px = row[x];
      const std::uint32_t a = px >> 24;
      // A fully transparent pixel stays at the zeros the vector was filled with, and the division
      // by alpha below never sees 0.
      if (a == 0) continue;
      // Adding a / 2 rounds to nearest: with alpha 128, a stored 64 becomes (64 * 255 + 64) / 128
      // = 128. The min keeps a colour larger than its alpha from wrapping round in a byte.
      const auto straight = [a](std::uint32_t c) { return std::uint8_t(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a)); };
      out[0] = straight((px >> 16) & 0xff);
      out[1] = straight((px >> 8) & 0xff);
      out[2] = straight(px & 0xff);
      out[3] = std::uint8_t(a);
    }
  }
  return image;
}

// A fresh folder only this user can enter (mkdtemp makes it 0700).
vl::Result<fs::path, std::string> make_private_folder() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "vorelle-card-XXXXXX").string();
  if (ec) return vl::Err("could not write the image: " + ec.message());
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name after this
  // call.
  if (!::mkdtemp(pattern.data())) return vl::Err("could not write the image: " + std::string(std::strerror(errno)));
  return fs::path(pattern);
}

// Removes the folder with what it holds when the picture has been added or failed.
struct RemovedAfter {
  // Held by reference, so the path must outlive this object.
  const fs::path& folder;
  ~RemovedAfter() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

}  // namespace

// The target is the wanted length of the longer side in pixels, and it only ever enlarges. The
// caller gets the PNG bytes with the pixel size actually drawn.
vl::Result<SvgPicture, std::string> render_svg(std::string_view svg, std::uint32_t target) {
  if (svg.size() > kLargestSvgBytes)
    return vl::Err("the SVG is too large (" + std::to_string(svg.size() / 1000) + " KB; at most " +
                   std::to_string(kLargestSvgBytes / 1000) + " KB)");

  fonts()->use_on_this_thread();
  // From memory with no base file: references to files, relative or file:, resolve to nothing.
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, HandleUnref> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) return vl::Err("that is not SVG that can be drawn: " + take_message(error));
  if (!rsvg_handle_set_stylesheet(handle.get(), reinterpret_cast<const guint8*>(kDefaultFamily.data()),
                                  kDefaultFamily.size(), &error))
    return vl::Err("that is not SVG that can be drawn: " + take_message(error));

  const auto [w, h] = user_size(handle.get());
  // Written as negated comparisons so that NaN is refused along with sizes below 1.
  if (!(w >= 1) || !(h >= 1)) return vl::Err("the SVG has no size: give it a viewBox or a width and height");
  const float longer = std::max(w, h);
  // The cap on the longest side wins over the target. With a target of 2000, 200 by 100 is scaled
  // by 10 to 2000 by 1000, 3000 by 1500 keeps its size, and 8000 by 4000 is scaled by 0.512 to
  // 4096 by 2048.
  const float scale = std::min(kLongestSide / longer, std::max(float(target) / longer, 1.0f));
  const std::uint32_t width = pixels(w, scale), height = pixels(h, scale);
  if (width == 0 || height == 0 || width > kWidestPicture) return vl::Err("the SVG is too large to draw");

  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return vl::Err("the SVG is too large to draw");
  {
    // The inner scope destroys the drawing context before the surface's pixels are read.
    std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error))
      return vl::Err("that is not SVG that can be drawn: " + take_message(error));
  }
  // cairo requires a flush before its pixel memory is read directly; without it pending drawing
  // could be missing.
  cairo_surface_flush(surface.get());

  auto png = vl_image::encode_png(unpremultiplied(surface.get(), width, height), vl_image::kFastPng);
  if (!png) return vl::Err("could not write the image: " + png.error().message);
  return SvgPicture{std::move(*png), width, height};
}

// An FNV-1a hash of the text, cut to its low 32 bits and written as eight hex digits, so the same
// SVG gives the same file name each time.
std::string svg_picture_name(std::string_view svg) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : svg) hash = (hash ^ c) * 0x100000001b3ull;
  char name[32];
  std::snprintf(name, sizeof name, "card-%08x.png", unsigned(hash & 0xffffffffu));
  return name;
}

vl::Result<vl_project::MediaItem, std::string> add_svg_picture(const fs::path& project_folder, std::string_view svg) {
  auto picture = render_svg(svg, kSvgPictureTarget);
  if (!picture) return vl::Err(std::move(picture.error()));
  auto folder = make_private_folder();
  if (!folder) return vl::Err(std::move(folder.error()));
  // Declared after folder, so it is destroyed first, while the path is still valid. It also runs
  // after the import in the return statement, which needs the file.
  const RemovedAfter removed{*folder};
  const fs::path file = *folder / svg_picture_name(svg);
  {
    // The stream closes at the end of this scope, before the import opens the file. The flush
    // brings a late write error, such as a full disk, to light here.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(picture->png.data()), std::streamsize(picture->png.size()));
    if (!out.flush()) return vl::Err("could not write the image: " + std::string(std::strerror(errno)));
  }
  return import_media_file(project_folder, file);
}

}  // namespace vl_services::host
