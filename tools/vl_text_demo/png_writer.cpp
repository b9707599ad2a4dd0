/*
 * Saves pixels through libpng's simplified API; a row stride of 0 means tightly packed rows, so
 * rgba must hold width * height * 4 bytes.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, std::uint32_t width,
               std::uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}
