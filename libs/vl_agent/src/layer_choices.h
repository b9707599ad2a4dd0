#pragma once
// The words a layer's arguments choose from: read by the tools' arguments and listed in their
// definitions, so that both take them from here.

#include <array>
#include <string_view>

namespace vl_agent::layers {

inline constexpr std::array<std::string_view, 4> kFonts = {"sans-serif", "heavy", "serif", "mono"};
inline constexpr std::array<std::string_view, 3> kAligns = {"left", "center", "right"};
inline constexpr std::array<std::string_view, 7> kPlacements = {"full",   "center", "pip-br", "pip-bl",
                                                                "pip-tr", "pip-tl", "custom"};

}  // namespace vl_agent::layers
