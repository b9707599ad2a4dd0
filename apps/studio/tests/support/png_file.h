#pragma once
// A PNG the program or a test wrote (a screenshot, a frame), read back as RGBA.

#include "ui/png.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace vorelle::testing {

// None when the file cannot be read or is not a PNG.
inline std::optional<vl::RgbaImage> read_png_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto image = ui::decode_png(bytes);
  if (!image) return std::nullopt;
  return std::move(*image);
}

}  // namespace vorelle::testing
