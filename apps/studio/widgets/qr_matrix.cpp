#include "widgets/qr_matrix.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace vorelle::widgets {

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
  for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
  return m;
}

}  // namespace vorelle::widgets
