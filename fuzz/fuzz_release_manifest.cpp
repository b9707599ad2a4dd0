// The release manifest comes from the network: any bytes must read without a fault, and a
// setup asset is only ever taken with a well-formed digest and an acceptable address.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/base/update.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto release = vorelle::base::read_manifest(text, true);
  if (release && release->asset) {
    if (release->asset->sha256.size() != 64) __builtin_trap();
    if (!vorelle::base::acceptable_download_url(release->asset->url)) __builtin_trap();
  }
  (void)vorelle::base::parse_version(text);
  return 0;
}
