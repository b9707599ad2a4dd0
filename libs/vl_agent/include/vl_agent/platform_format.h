#pragma once
// The three vertical short-video formats: the part of a 1080 x 1920 frame each platform's own
// interface covers, so that titles and captions can be kept where they stay readable. The
// project remembers the chosen one in config.output's "vlFormat".

#include "vl_json/value.h"
#include "vl_project/project.h"

#include <array>
#include <optional>
#include <string_view>

namespace vl_agent::layers {

inline constexpr double kFormatWidth = 1080;
inline constexpr double kFormatHeight = 1920;
inline constexpr double kFormatAspect = kFormatWidth / kFormatHeight;  // 9:16
inline constexpr std::string_view kFormatKey = "vlFormat";

struct PlatformFormat {
  std::string_view id;
  std::string_view label;
  // Pixels of the 1080 x 1920 frame the platform's interface covers at each edge.
  double top;
  double bottom;
  double left;
  double right;

  // The visible part as fractions of the frame.
  double safe_left() const { return left / kFormatWidth; }
  double safe_right() const { return 1 - right / kFormatWidth; }
  double safe_top() const { return top / kFormatHeight; }
  double safe_bottom() const { return 1 - bottom / kFormatHeight; }
};

inline constexpr std::array<PlatformFormat, 3> kPlatformFormats{{
    {"tiktok", "TikTok", 220, 480, 60, 140},
    {"reels", "Instagram Reels", 270, 670, 65, 120},
    {"shorts", "YouTube Shorts", 288, 672, 48, 192},
}};

// The format whose id is `name` trimmed and lower-cased; none for any other name.
std::optional<PlatformFormat> find_platform(std::string_view name);
// The format named by the project's config.output "vlFormat" when it is a known id's text.
std::optional<PlatformFormat> project_platform(const vl_project::Project& project);
// {format, label, width, height, aspectRatio, coveredPx {top, bottom, left, right},
//  safeArea01 {left, top, right, bottom}}, the fractions to three decimals.
vl_json::Object format_description(const PlatformFormat& platform);

// v rounded to three decimals, halves away from zero.
double round3(double v);

}  // namespace vl_agent::layers
