// .cube colour tables come from the user's files: any text reads without a fault, and a table
// that reads holds size^3 colours within the sizes the reader allows.
#include "vl_render/lut.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto lut = vl_render::parse_cube(text);
  if (!lut) return 0;
  const std::size_t n = lut->size;
  if (n < 2 || n > 129 || lut->entries.size() != n * n * n * 3) std::abort();
  return 0;
}
