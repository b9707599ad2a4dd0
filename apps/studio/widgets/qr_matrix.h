#pragma once
// QR symbols (ISO/IEC 18004) at error-correction level M, the smallest version that holds
// the bytes, modes and mask chosen by the encoder.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorelle::widgets {

struct QrMatrix {
  int size = 0;                     // modules per side
  std::vector<std::uint8_t> dark;   // row-major, 1 for a dark module
  bool at(int row, int column) const { return dark[static_cast<std::size_t>(row * size + column)] != 0; }
};

// None when the bytes do not fit any version (or the encoder fails).
std::optional<QrMatrix> qr_matrix(std::string_view bytes);

}  // namespace vorelle::widgets
