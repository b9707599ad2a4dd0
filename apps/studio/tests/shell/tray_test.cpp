// The tray's tooltip and menu.
#include "app/shell/tray.h"

#include <gtest/gtest.h>

namespace vorelle::shell {
namespace {

TEST(Tray, TooltipClock) {
  EXPECT_EQ(tray_tooltip(std::nullopt), "Vorelle");
  EXPECT_EQ(tray_tooltip(9'400), "Vorelle \u25CF 0:09");
  // 3725 seconds are 62 minutes and 5 seconds: minutes run past 59 without an hours field. Part
  // seconds are dropped, and negative times show as zero.
  EXPECT_EQ(tray_tooltip((3600 + 125) * 1000.0), "Vorelle \u25CF 62:05");
  EXPECT_EQ(tray_tooltip(-5), "Vorelle \u25CF 0:00");
  EXPECT_EQ(Tray::menu().front(), "New Recording\u2026");
}

}  // namespace
}  // namespace vorelle::shell
