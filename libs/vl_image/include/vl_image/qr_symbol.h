#pragma once
// QR symbols (ISO/IEC 18004) at error-correction level M, the smallest version that holds
// the bytes, modes and mask chosen by the encoder; and where a symbol's modules lie in the
// 168-point box that the link box draws and the QR picture rasterises, so both draw the same.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vl_image {

struct QrMatrix {
  int size = 0;                     // modules per side
  std::vector<std::uint8_t> dark;   // row-major, 1 for a dark module
  bool at(int row, int column) const { return dark[static_cast<std::size_t>(row * size + column)] != 0; }
};

// None when the bytes do not fit any version (or the encoder fails).
std::optional<QrMatrix> qr_matrix(std::string_view bytes);

// The white box the symbol is drawn in, in points a side.
inline constexpr float kQrSide = 168;
// The module side of a symbol of `modules` per side in the box: 168 / (n + 8).
float qr_module_size(int modules);

struct QrSquare {
  float left = 0, top = 0, right = 0, bottom = 0;
};
// Every dark module of the box whose corner is at (left, top), row by row: an a + 0.3 square
// (a = qr_module_size), the 0.3 closing the seams between neighbours, after a quiet zone of 4
// modules.
std::vector<QrSquare> qr_dark_squares(const QrMatrix& matrix, float left, float top);

}  // namespace vl_image
