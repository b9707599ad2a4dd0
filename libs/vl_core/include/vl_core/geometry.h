#pragma once
// The plane every layer of the program measures in: points, sizes and rectangles in doubles,
// y growing downward. File formats give them their keys (vl_project's records); the engine, the
// compositor and the recorders pass them as they are.

namespace vl {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace vl
