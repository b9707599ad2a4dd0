#include "hls.h"

namespace vl_media {

bool is_hls_playlist(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "m3u8") == 0;
}

}  // namespace vl_media
