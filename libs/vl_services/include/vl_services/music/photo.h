#pragma once
// One photo of a photo search reply.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/value.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_services::music {

struct Photo {
  std::string id;
  std::string thumb;  // link of the thumbnail
  std::string full;   // link of the full-size picture
  std::optional<std::string> color;
  std::optional<std::string> author;
  std::optional<std::string> author_url;
  std::optional<std::string> photo_url;
  std::string download_location;  // given to the backend when the photo is downloaded
  std::optional<std::string> description;
  friend bool operator==(const Photo&, const Photo&) = default;
};

}  // namespace vl_services::music

namespace vl_services::unsplash {

using vl_services::music::Photo;

vl::Result<std::vector<Photo>, vl_json::Error> photos_from_value(const vl_json::Value& v);

}  // namespace vl_services::unsplash
