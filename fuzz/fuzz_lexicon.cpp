// The pronunciation dictionaries are downloaded files: the two texts (the input cut at its
// first NUL, gold before silver) read or fail cleanly, and a dictionary that reads answers
// lookups of any word.
#include "vl_tts/lexicon.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = text.find('\0');
  const std::string_view gold = text.substr(0, cut);
  const std::string_view silver = cut == std::string_view::npos ? std::string_view("{}") : text.substr(cut + 1);
  auto lexicon = vl_tts::g2p::Lexicon::from_json(gold, silver);
  if (!lexicon) return 0;
  for (std::string_view word : {"hello", "Hello", "HELLO", "\xc3\x89t\xc3\xa9", ""}) (void)lexicon->get(word);
  (void)lexicon->get(text.substr(0, 64));
  return 0;
}
