// Records read straight from text (a recording's input events) on arbitrary bytes: reading must
// fail cleanly or agree with reading the parsed value.
#include "vl_json/print.h"
#include "vl_recording/input_event.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vl_recording::InputEvent;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto from_text = vl_json::read_text<std::vector<InputEvent>>(text);
  if (!from_text) return 0;
  auto parsed = vl_json::parse(text);
  if (!parsed) std::abort();
  auto from_value = vl_json::read_value<std::vector<InputEvent>>(*parsed);
  if (!from_value || !(*from_value == *from_text)) std::abort();
  return 0;
}
