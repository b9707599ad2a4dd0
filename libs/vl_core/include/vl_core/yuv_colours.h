#pragma once
// How a picture's Y, U and V values stand for red, green and blue: the matrix of its colour
// space, and whether Y runs over 16..235 and U, V over 16..240 (studio range) or over 0..255.

namespace vl {

enum class YuvMatrix { bt601, bt709, bt2020 };

struct YuvColours {
  YuvMatrix matrix = YuvMatrix::bt601;
  bool full_range = false;
  friend bool operator==(const YuvColours&, const YuvColours&) = default;
};

}  // namespace vl
