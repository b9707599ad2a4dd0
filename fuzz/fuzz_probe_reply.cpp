// ffprobe's reply is outside input: any bytes must give a MediaInfo or a Probe error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vl_media/probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto info = vl_media::parse_probe_reply(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!info && info.error().kind != vl_media::MediaError::Kind::Probe) __builtin_trap();
  return 0;
}
