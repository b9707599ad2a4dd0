#pragma once
// One music track of a search reply or of the music library.

#include <optional>
#include <string>

namespace vl_services::music {

struct Track {
  std::string id;
  std::optional<std::string> image;  // link of the cover picture
  friend bool operator==(const Track&, const Track&) = default;
};

}  // namespace vl_services::music
