// tokenizer.json is a downloaded model file: any text loads or fails cleanly, and a tokenizer
// that loads encodes any text (the input itself) into ids of its vocabulary.
#include "vl_tts/bpe.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vl_tts::bpe::pre_tokenize(text);
  auto tokenizer = vl_tts::bpe::Tokenizer::load(text);
  if (!tokenizer) return 0;
  (void)tokenizer->encode(text.substr(0, 512));
  (void)tokenizer->encode("Hello, world! 123 \xc3\xa9t\xc3\xa9");
  return 0;
}
