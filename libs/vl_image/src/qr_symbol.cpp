/*
 * Makes a QR module matrix from bytes with libqrencode and turns its dark modules into squares
 * inside a box of side kQrSide. qr_matrix runs first; its size then sets the module size that
 * qr_dark_squares lays out with.
 */
#include "vl_image/qr_symbol.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace vl_image {

std::optional<QrMatrix> qr_matrix(std::string_view bytes) {
  // The encoder reads a zero-terminated text; a zero byte would cut it short, so such input
  // goes through the 8-bit mode whole.
  const std::string z(bytes);
  QRcode* raw = z.find('\0') == std::string::npos
                    ? QRcode_encodeString(z.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1)
                    : QRcode_encodeData(static_cast<int>(z.size()), reinterpret_cast<const unsigned char*>(z.data()),
                                        0, QR_ECLEVEL_M);
  if (raw == nullptr) return std::nullopt;
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(raw, QRcode_free);
  QrMatrix m;
  m.size = code->width;
  m.dark.resize(static_cast<std::size_t>(m.size) * static_cast<std::size_t>(m.size));
  // libqrencode keeps the colour in the lowest bit; the higher bits are other flags.
  for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
  return m;
}

// Eight extra modules leave a light margin of four on each side, so 21 modules divide the side by
// 29.
float qr_module_size(int modules) { return kQrSide / static_cast<float>(modules + 8); }

std::vector<QrSquare> qr_dark_squares(const QrMatrix& matrix, float left, float top) {
  const float a = qr_module_size(matrix.size);
  std::vector<QrSquare> squares;
  for (int i = 0; i < matrix.size; ++i)
    for (int j = 0; j < matrix.size; ++j) {
      if (!matrix.at(i, j)) continue;
      const float x = left + 4 * a + static_cast<float>(j) * a, y = top + 4 * a + static_cast<float>(i) * a;
      // The extra 0.3 makes neighbouring dark squares overlap instead of just touching.
      squares.push_back({x, y, x + a + 0.3f, y + a + 0.3f});
    }
  return squares;
}

}  // namespace vl_image
