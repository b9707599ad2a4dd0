// A recorder's HLS playlist is a file on disk that anything may have rewritten: any text reads
// without a fault, and a seek that is found is a concat input of plain names inside the
// playlist's folder: none absolute, none with a ":" (a protocol) or a ".." part.
#include "vl_media/reader/segment_seek.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool plain_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find(':') != std::string_view::npos) return false;
  for (std::size_t begin = 0; begin <= name.size();) {
    std::size_t end = name.find('/', begin);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (double start_ms : {0.0, 1500.0, 1e12, -1.0}) {
    auto seek = vl_media::reader::segment_seek(text, start_ms);
    if (!seek) continue;
    std::string_view input = seek->input;
    if (!input.starts_with("concat:")) std::abort();
    input.remove_prefix(7);
    for (std::size_t begin = 0; begin <= input.size();) {
      std::size_t end = input.find('|', begin);
      if (end == std::string_view::npos) end = input.size();
      if (!plain_name(input.substr(begin, end - begin))) std::abort();
      begin = end + 1;
    }
  }
  return 0;
}
