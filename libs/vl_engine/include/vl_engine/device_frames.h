#pragma once
// Drawn device frames around the recording: a phone, a punch-hole phone or a tablet in one of
// four finishes. The geometry gives the rounded rectangles of the device with their colours and
// the rectangle the recording is fitted into.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vl_core/geometry.h"

namespace vl_engine {

enum class DeviceKind : std::uint8_t { Phone, PunchHole, Tablet, Count };
enum class FrameColor : std::uint8_t { Black, Silver, Natural, White, Count };

struct DeviceKindEntry {
  std::string_view key;
  DeviceKind id;
  std::string_view label;
};

struct FrameColorEntry {
  std::string_view key;
  FrameColor id;
  std::string_view label;
  std::string_view buttons;
  std::string_view band;
  std::string_view rim;
};

// In the order the choices are offered.
inline constexpr std::array<DeviceKindEntry, 3> DEVICE_KINDS = {{
    {"phone", DeviceKind::Phone, "Phone"},
    {"punch-hole", DeviceKind::PunchHole, "Punch-hole phone"},
    {"tablet", DeviceKind::Tablet, "Tablet"},
}};
inline constexpr std::array<FrameColorEntry, 4> FRAME_COLORS = {{
    {"black", FrameColor::Black, "Black", "#232326", "#2a2a2d", "#55555b"},
    {"silver", FrameColor::Silver, "Silver", "#aeb0b5", "#c4c6ca", "#eceef0"},
    {"natural", FrameColor::Natural, "Natural", "#9e9483", "#b3a897", "#d9d1c4"},
    {"white", FrameColor::White, "White", "#d3d0ca", "#e6e4e0", "#fbfaf8"},
}};
static_assert(DEVICE_KINDS.size() == std::size_t(DeviceKind::Count), "device kind table out of sync");
static_assert(FRAME_COLORS.size() == std::size_t(FrameColor::Count), "frame colour table out of sync");

// One filled rounded rectangle.
struct FrameShape {
  std::string_view color;  // "#rrggbb"
  double x = 0, y = 0, width = 0, height = 0;
  double radius = 0;
  friend bool operator==(const FrameShape&, const FrameShape&) = default;
};

struct DeviceFrame {
  std::vector<FrameShape> shapes;   // under the recording, first to last
  std::vector<FrameShape> overlay;  // over the recording (a phone's camera), zero or one
  vl::Rect body;
  double radius = 0;  // of the body
  vl::Rect screen;
  vl::Rect content;  // where the recording is drawn
  double content_radius = 0;
  friend bool operator==(const DeviceFrame&, const DeviceFrame&) = default;
};

// "phone-black", "punch-hole-natural", "tablet-white"...
std::string device_frame_key(DeviceKind kind, FrameColor color);
// The inverse of device_frame_key (blanks around the key allowed); none for any other text.
std::optional<std::pair<DeviceKind, FrameColor>> parse_device_frame_key(std::string_view key);

// The device fitted, centred, into the rectangle the recording would occupy; it lies on its
// side (top to the left) when the rectangle is at least 1.15 times as wide as high.
DeviceFrame device_frame(DeviceKind kind, FrameColor color, double x, double y, double w, double h);

}  // namespace vl_engine
