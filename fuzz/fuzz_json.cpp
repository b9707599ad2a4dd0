// The JSON reader on arbitrary bytes: it must fail cleanly or give a value whose printed forms
// read back as the same value.
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl_json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto v = parse(text);
  if (!v) {
    if (v.error().line == 0) std::abort();  // every reader failure has a position
    return 0;
  }
  for (const std::string& printed : {print_pretty(*v), print_compact(*v)}) {
    auto back = parse(printed);
    if (!back || !(*back == *v)) std::abort();
  }
  return 0;
}
