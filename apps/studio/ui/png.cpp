/*
 * Converts between PNG data and RGBA images, and captures the OpenGL framebuffer as such an image,
 * top row first; PNG failures come back as message strings.
 */
#include "ui/png.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "vl_image/decode.h"
#include "vl_image/png_encode.h"

namespace vorelle::ui {

vl::Result<vl::RgbaImage, std::string> decode_png(std::span<const std::uint8_t> bytes) {
  auto image = vl_image::decode_image_as(bytes, vl_image::ImageFormat::Png);
  if (!image) return vl::Err(std::move(image.error().message));
  return std::move(*image);
}

std::optional<std::string> write_png(const std::filesystem::path& path, const vl::RgbaImage& image) {
  // Encoding comes before opening the file, which truncates it, so a failed encode leaves an
  // existing file as it was.
  auto png = vl_image::encode_png(image, vl_image::kSrgbPng);
  if (!png) return png.error().message;
  std::ofstream out(path, std::ios::binary);
  if (!out) return std::string(std::strerror(errno));  // the text the file system gives
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  // Closing flushes the buffer, so the check has to follow it to catch a write that fails only
  // then.
  out.close();
  if (!out) return "could not write " + path.string();
  return std::nullopt;
}

vl::RgbaImage read_framebuffer(int width, int height) {
  vl::RgbaImage out{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                    std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  // Rows are packed without padding, as the buffer is sized; the setting stays in the context
  // afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  // OpenGL's rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // Swaps rows in place from both ends: of 5 rows, 0 and 4, then 1 and 3, while row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(out.pixels.begin() + y * row, out.pixels.begin() + (y + 1) * row,
                     out.pixels.begin() + (height - 1 - y) * row);
  return out;
}

}  // namespace vorelle::ui
