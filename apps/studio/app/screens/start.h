#pragma once
// The start screen as one of the shell's screens; screens::start_bar draws it.

#include "app/screens/home.h"

namespace vorelle::screens {

namespace screen {
struct Start { Home home; };
}  // namespace screen

inline constexpr float kBarWidth = 1200;
inline constexpr float kBarHeight = 82;

}  // namespace vorelle::screens
