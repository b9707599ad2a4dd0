/*
 * Checks that the version has three dot-separated numbers and that the recorder and user agent
 * texts both end in it.
 */
#include "vl_core/version.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace vl {
namespace {

TEST(Version, TextsCarryTheOneVersion) {
  EXPECT_TRUE(std::regex_match(std::string(kVersion), std::regex(R"(\d+\.\d+\.\d+)"))) << kVersion;
  EXPECT_EQ(kRecorderVersion, "vorelle-" + std::string(kVersion));
  EXPECT_EQ(kUserAgent, "Vorelle/" + std::string(kVersion));
}

}  // namespace
}  // namespace vl
