// prefs.json is the user's file, which anything may have damaged: the strict reader takes any
// text or fails cleanly, what it takes prints and reads back the same, and the lenient file
// reader keeps going on the same bytes.
#include "app/base/prefs.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto prefs = vorelle::base::parse_prefs(text)) {
    auto again = vorelle::base::parse_prefs(vorelle::base::prefs_text(*prefs));
    if (!again || !(*again == *prefs)) std::abort();
  }
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vl-fuzz-prefs-" + std::to_string(getpid()) + ".json");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
  (void)vorelle::base::prefs::load_from(file);
  return 0;
}
