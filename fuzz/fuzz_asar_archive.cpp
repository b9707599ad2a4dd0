// The asset archive reader on arbitrary bytes: opening never fails hard, and every listed path is
// in the table.
#include "vl_session/assets/asar_archive.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vl-fuzz-asar-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "app.asar";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  auto archive = vl_session::assets::AsarArchive::open(file, dir / "cache");
  if (!archive) return 0;
  for (const std::string& rest : archive->list("")) {
    if (!archive->entries().count(rest)) std::abort();
  }
  return 0;
}
