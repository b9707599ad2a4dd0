// A recorder's HLS playlist is a file on disk that anything may have rewritten: any text reads
// without a fault, and a seek that is found is a concat input of names without "|" or a URL.
#include "vl_media/reader/segment_seek.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (double start_ms : {0.0, 1500.0, 1e12, -1.0}) {
    auto seek = vl_media::reader::segment_seek(text, start_ms);
    if (!seek) continue;
    const std::string_view input = seek->input;
    if (input.substr(0, 7) != "concat:") std::abort();
    if (input.find("://") != std::string_view::npos) std::abort();
  }
  return 0;
}
