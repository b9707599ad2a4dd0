// The voice catalogue comes from the backend: any reply reads without a fault; one that is
// taken lists every voice it publishes under its own id, and one that is refused changes
// nothing.
#include "vl_json/text_reader.h"
#include "vl_tts/voices.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = vl_json::parse(text);
  if (!document) return 0;
  const std::size_t before = vl_tts::voices::all().size();
  if (!vl_tts::voices::load_catalog(*document)) {
    if (vl_tts::voices::all().size() != before) std::abort();
    return 0;
  }
  for (const vl_tts::Voice& voice : vl_tts::voices::all()) {
    const vl_tts::Voice* found = vl_tts::voices::find(voice.id);
    if (!found || found->id != voice.id) std::abort();
  }
  for (const char* language : {"en", "fr", ""}) (void)vl_tts::voices::for_language(std::string(language));
  (void)vl_tts::voices::for_language(std::nullopt);
  return 0;
}
