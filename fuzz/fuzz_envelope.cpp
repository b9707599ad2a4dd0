// The envelope reader on arbitrary bytes: a file that reads must write and read back the same.
#include "vl_json/envelope.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto envelope = vl_json::read_envelope(bytes);
  if (!envelope) return 0;
  auto back = vl_json::read_envelope(vl_json::write_envelope(*envelope));
  if (!back || !(*back == *envelope)) std::abort();
  return 0;
}
