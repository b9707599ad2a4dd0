// The music library file and the credit files are outside input (another program, a hand edit,
// a torn copy): any text reads without a fault, and what reads is written back to a text that
// reads to the same records.
#include "vl_services/music/credit.h"
#include "vl_services/music/library.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace music = vl_services::music;
  if (auto library = music::library_from_text(text)) {
    auto again = music::library_from_text(music::library_text(*library));
    if (!again || *again != *library) std::abort();
    for (const auto* list : {&library->favorites, &library->recent})
      for (const music::Track& t : *list) (void)music::track_file_name(t);
  }
  if (auto credit = music::credit_from_text(text)) {
    auto again = music::credit_from_text(music::Credit::serialize(*credit));
    if (!again || *again != *credit) std::abort();
    (void)music::credit_line(*credit);
    (void)music::licence_label(*credit);
  }
  return 0;
}
