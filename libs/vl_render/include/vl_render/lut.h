#pragma once
// Lookup tables read from .cube text files, and the identity table.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_render/render_error.h"

namespace vl_render {

struct Lut {
  std::string title;
  // size^3 entries of (red, green, blue) in file order: red index fastest, then green, then blue.
  std::vector<float> entries;
  std::uint32_t size = 0;
  // Kept with the table; sampling always covers the unit cube.
  std::array<float, 3> domain_min{0, 0, 0};
  std::array<float, 3> domain_max{1, 1, 1};

  // The table of size max(n, 2) mapping every colour onto itself, titled "Identity".
  static Lut identity(std::uint32_t n);

  friend bool operator==(const Lut&, const Lut&) = default;
};

// Reads a .cube text: 3D tables of size 2..129, or a 1D table resampled into a 33-point 3D
// table. Pure; no file access.
vl::Result<Lut, RenderError> parse_cube(std::string_view text);

// Reads the file whole as UTF-8 and parses it; errors carry the context "reading <path>" or
// "parsing <path>".
vl::Result<Lut, RenderError> load_cube(const std::filesystem::path& path);

}  // namespace vl_render
