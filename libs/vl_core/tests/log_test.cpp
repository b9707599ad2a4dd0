/*
 * Checks which threshold a level setting gives: a known name its own level, "off" none, and unset,
 * empty or unknown text the warning level.
 */
#include "vl_core/log.h"

#include <gtest/gtest.h>

namespace vl::log {
namespace {

TEST(Log, LevelFilterFromItsSettingPassesWarningsUnlessToldOtherwise) {
  using L = std::optional<Level>;
  // Names match in lower case only, so "info" gives Info while "INFO" falls back to Warn like an
  // unknown name.
  const struct {
    std::optional<std::string_view> setting;
    L threshold;
  } cases[] = {
      {std::nullopt, Level::Warn}, {"", Level::Warn},          {"trace", Level::Trace}, {"debug", Level::Debug},
      {"info", Level::Info},       {"warn", Level::Warn},      {"warning", Level::Warn}, {"error", Level::Error},
      {"err", Level::Error},       {"off", std::nullopt},      // a name the filter does not know must not silence it
      {"verbose", Level::Warn},    {"INFO", Level::Warn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting.value_or("<unset>")));
    EXPECT_EQ(threshold(c.setting), c.threshold);
  }
}

}  // namespace
}  // namespace vl::log
