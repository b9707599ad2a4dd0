#pragma once
// One photo of a photo search reply.

#include <string>

namespace vl_services::music {

struct Photo {
  std::string id;
  std::string thumb;  // link of the thumbnail
  friend bool operator==(const Photo&, const Photo&) = default;
};

}  // namespace vl_services::music
