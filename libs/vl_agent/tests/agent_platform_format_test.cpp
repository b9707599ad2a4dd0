// The table of vertical platform formats and what the model is told of each.

#include "vl_agent/platform_format.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

namespace platform_format_test {

namespace layers = vl_agent::layers;

// Only outer spaces are trimmed, so "tik tok" is unknown. The id is what counts: "youtube" finds
// nothing, although the label for shorts begins with it.
TEST(AgentLayerTools, PlatformNamesAreTrimmedAndCaseBlind) {
  ASSERT_TRUE(layers::find_platform("  TikTok "));
  EXPECT_EQ(layers::find_platform("  TikTok ")->id, "tiktok");
  EXPECT_EQ(layers::find_platform("SHORTS")->label, "YouTube Shorts");
  for (const char* name : {"youtube", "", "none", "tik tok"}) EXPECT_FALSE(layers::find_platform(name)) << name;

  vl_project::Project p;
  EXPECT_FALSE(layers::project_platform(p));
  // A stored value that is not a string counts as no platform instead of failing. The next insert
  // uses the same key and replaces the 7.
  p.config.output.extra.insert("vlFormat", vl_json::Value(7));
  EXPECT_FALSE(layers::project_platform(p));
  p.config.output.extra.insert("vlFormat", vl_json::Value("reels"));
  EXPECT_EQ(layers::project_platform(p)->id, "reels");
}

TEST(AgentLayerTools, FormatDescriptionsGiveTheSafeAreaOfEachPlatform) {
  struct Case {
    const char* id;
    const char* safe_area;
  };
  // The fractions are rounded to three decimals.
  const Case cases[] = {
      {"tiktok", R"({"left":0.056,"top":0.115,"right":0.87,"bottom":0.75})"},
      {"reels", R"({"left":0.06,"top":0.141,"right":0.889,"bottom":0.651})"},
      {"shorts", R"({"left":0.044,"top":0.15,"right":0.822,"bottom":0.65})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const vl_json::Object d = layers::format_description(*layers::find_platform(c.id));
    EXPECT_EQ(vl_json::print_compact(*d.get("safeArea01")), c.safe_area);
  }
  // Traced for the vertical edges: top is 220 / 1920 = 0.1146, given as 0.115, and bottom is (1920
  // - 480) / 1920 = 0.75. Right and bottom are positions measured from the left and top, not
  // margins.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(layers::format_description(*layers::find_platform("tiktok")))),
            R"({"format":"tiktok","label":"TikTok","width":1080.0,"height":1920.0,"aspectRatio":0.5625,)"
            R"("coveredPx":{"top":220.0,"bottom":480.0,"left":60.0,"right":140.0},)"
            R"("safeArea01":{"left":0.056,"top":0.115,"right":0.87,"bottom":0.75}})");
}

}  // namespace platform_format_test
