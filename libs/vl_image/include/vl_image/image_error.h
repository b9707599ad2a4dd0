#pragma once
// The failure of an image codec: the codec library's own text, or ours where it has none.

#include <string>

namespace vl_image {

struct ImageError {
  std::string message;
  const std::string& to_string() const { return message; }
  friend bool operator==(const ImageError&, const ImageError&) = default;
};

}  // namespace vl_image
