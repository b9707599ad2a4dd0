// get_options: the host's option lists with the fixed entries behind them; apply_preset: a saved
// preset applied as a whole or not at all.

#include "vl_agent/options_reply.h"
#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/testing/tool_call.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "object_keys.h"

#include <gtest/gtest.h>

namespace {

namespace pj = vl_json;
using vl_agent::testing::call_tool;
using vl_agent::testing::FakeHost;

// Puts the given host into a context built around one slice, "s", from 0 to 4000. A null pointer
// stands for running without an editor; the tests below use both forms.
vl_agent::tools::ToolContext options_context(std::shared_ptr<FakeHost> host) {
  auto context = vl_agent::testing::tool_context_of(vl_agent::testing::ProjectBuilder().slice("s", 0, 4000).build());
  context.host = std::move(host);
  return context;
}

// Checks on each call that get_options succeeds, reports its summary and leaves the project
// unmarked as changed, then hands back the parsed reply. The input holds a member unrelated to the
// tool, so the call also shows that such input does not make it fail.
pj::Value options_of(vl_agent::tools::ToolContext& context) {
  auto answer = call_tool(context, "get_options", R"({"ignored":1})");
  EXPECT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->summary, "Read the options");
  EXPECT_FALSE(answer->project_changed);
  return *pj::parse(answer->content);
}

// object_keys is compared with a vector, so the order of the four entries is fixed here as well as
// their presence.
TEST(AgentOptions, WithoutAHostTheReplyHoldsOnlyTheFixedEntries) {
  auto context = options_context(nullptr);
  const pj::Value reply = options_of(context);
  EXPECT_EQ(vl_agent::testing::object_keys(reply), (std::vector<std::string>{"gradients", "settings", "deviceFrames", "formats"}));
  // Comparing printed text pins the member order and the number format too: a whole position such
  // as 0 must come out as 0.0.
  EXPECT_EQ(pj::print_compact(*reply.find("gradients")),
            R"([{"name":"Indigo","stops":[{"color":"#4776e6","at":0.0},{"color":"#8e54e9","at":1.0}]},)"
            R"({"name":"Mint Peach","stops":[{"color":"#86d3bf","at":0.0},{"color":"#f3d0a6","at":0.55},)"
            R"({"color":"#ee8e85","at":1.0}]}])");
  // Places 3 and 4 check the border where the phone names give way to the punch-hole names; 0 and
  // 11 check both ends of the list.
  const pj::Array& frames = reply.find("deviceFrames")->as_array();
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_EQ(frames[0].as_string(), "phone-black");
  EXPECT_EQ(frames[3].as_string(), "phone-white");
  EXPECT_EQ(frames[4].as_string(), "punch-hole-black");
  EXPECT_EQ(frames[11].as_string(), "tablet-white");
  const pj::Array& formats = reply.find("formats")->as_array();
  ASSERT_EQ(formats.size(), 3u);
  EXPECT_EQ(formats[1].find("format")->as_string(), "reels");
  EXPECT_EQ(formats[2].find("format")->as_string(), "shorts");
  // The fractions follow from the pixels, rounded to three places: left is 60 / 1080 = 0.056 and
  // right is (1080 - 140) / 1080 = 0.87. The aspect ratio is 1080 / 1920 = 0.5625.
  EXPECT_EQ(pj::print_compact(formats[0]),
            R"({"format":"tiktok","label":"TikTok","width":1080.0,"height":1920.0,"aspectRatio":0.5625,)"
            R"("coveredPx":{"top":220.0,"bottom":480.0,"left":60.0,"right":140.0},)"
            R"("safeArea01":{"left":0.056,"top":0.115,"right":0.87,"bottom":0.75}})");
}

TEST(AgentOptions, TheHostsMembersComeFirstAndKeepTheirPlaces) {
  // The two literals join into one JSON object with nine members, so the reply must have thirteen
  // keys: these nine in the host's order, then the four fixed ones.
  const char* const nine = R"({"wallpapers":[],"music":[],"favoriteMusic":[],"myVoices":[],"cloudVoices":[],)"
                           R"("cursorSets":[],"cameraLooks":[],"presets":["Dark"],"hasCamera":true})";
  struct Case {
    const char* options;
    std::vector<std::string> keys;
  } const cases[] = {
      {nine,
       {"wallpapers", "music", "favoriteMusic", "myVoices", "cloudVoices", "cursorSets", "cameraLooks", "presets",
        "hasCamera", "gradients", "settings", "deviceFrames", "formats"}},
      // A member of the same name is replaced where it stands.
      {R"({"presets":[],"gradients":"old","hasCamera":false})",
       {"presets", "gradients", "hasCamera", "settings", "deviceFrames", "formats"}},
  };
  for (const Case& c : cases) {
    auto host = std::make_shared<FakeHost>();
    host->options_value = *pj::parse(c.options);
    auto context = options_context(host);
    const pj::Value reply = options_of(context);
    EXPECT_EQ(vl_agent::testing::object_keys(reply), c.keys) << c.options;
    // The key order alone would also hold if the host's "old" string had stayed; being a list
    // shows that the value was replaced.
    EXPECT_TRUE(reply.find("gradients")->is_array()) << c.options;
  }
  // Options that are no object are the reply as they are.
  auto host = std::make_shared<FakeHost>();
  // A list has no place for named entries, so nothing is added. The element was stored as an
  // integer and prints as 1, not 1.0.
  host->options_value = pj::Array{1};
  auto context = options_context(host);
  EXPECT_EQ(pj::print_compact(options_of(context)), "[1]");
}

TEST(AgentOptions, TheSettingsGuideNamesTheProjectsOwnKeys) {
  const std::string_view text = vl_agent::host::SETTINGS_REFERENCE;
  // Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. The en dash
  // is the bytes E2 80 93 and counts once. The text has 5209 - 5097 = 112 such bytes.
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
  // The counts are exact, so an edit to the guide's text has to update the numbers here with it.
  EXPECT_EQ(characters, 5097);
  EXPECT_EQ(text.size(), 5209u);
  // Fifteen line breaks make sixteen lines, since the text does not end with one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
  EXPECT_TRUE(text.starts_with("Settings in the project file (patch_project paths;"));
  EXPECT_TRUE(text.ends_with("\nProject name: /name."));
  // The boost key is the one the project reads; the plain name would be patched into nothing.
  EXPECT_NE(text.find("podcast, vlMicrophoneBoostDb 0\u201324 (older projects"), std::string_view::npos);
  // The search is case-sensitive and begins with a space, so the prefixed key found above does not
  // count as a hit.
  EXPECT_EQ(text.find(" microphoneBoostDb"), std::string_view::npos);
  // The range is written with a minus sign (U+2212) and an en dash (U+2013); plain hyphens in the
  // guide would not match.
  EXPECT_NE(text.find("baseRotation \u2212180\u2013180"), std::string_view::npos);
  auto context = options_context(nullptr);
  EXPECT_EQ(options_of(context).find("settings")->as_string(), text);
}

TEST(AgentOptions, ApplyPresetReplacesTheProjectOnlyWhenThePresetApplies) {
  auto host = std::make_shared<FakeHost>();
  // The callback edits the project it is given in place, and an empty result means success. This
  // preset is stored as "dark" but asked for as " Dark ", so the lookup has to ignore case and
  // outer spaces.
  host->presets.emplace_back("dark", [](vl_project::Project& p) -> vl_agent::HostResult<void> {
    p.config.styles.background.color = "#111111";
    return {};
  });
  // A damaged preset fails after changing part of the copy it was given.
  host->presets.emplace_back("Broken", [](vl_project::Project& p) -> vl_agent::HostResult<void> {
    // Two fields change before the error is returned, so a partly applied preset would show in the
    // comparison with `before`.
    p.config.styles.background.color = "#ff0000";
    p.name = "half";
    return vl::Err(std::string("the preset file is damaged"));
  });
  auto context = options_context(host);
  const vl_project::Project before = context.project.clone();

  struct Case {
    const char* input;
    const char* error;
  } const failures[] = {
      {R"({"name":5})", "`name` is required"},
      {"{}", "`name` is required"},
      {R"({"name":"broken"})", "the preset file is damaged"},
      {R"({"name":" Nope "})", "no preset named  Nope "},
  };
  // One context serves all the cases, so a change left behind by one failure would also fail the
  // cases after it.
  for (const Case& c : failures) {
    auto answer = call_tool(context, "apply_preset", c.input);
    ASSERT_FALSE(answer) << c.input;
    EXPECT_EQ(answer.error(), c.error) << c.input;
    EXPECT_EQ(context.project, before) << c.input;
  }

  auto applied = call_tool(context, "apply_preset", R"({"name":" Dark "})");
  ASSERT_TRUE(applied) << applied.error();
  EXPECT_EQ(applied->summary, "Applied preset  Dark ");
  EXPECT_EQ(applied->content, R"({"ok":true})");
  EXPECT_TRUE(applied->project_changed);
  EXPECT_EQ(context.project.config.styles.background.color, "#111111");
  // Only three calls are logged: the number and the missing name were refused before the host was
  // asked. Names arrive as typed, with case and spaces kept, hence the double space before Nope
  // and Dark.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"apply_preset broken", "apply_preset  Nope ", "apply_preset  Dark "}));

  // The name is checked before the host: a number is refused even without an editor.
  auto bare = options_context(nullptr);
  EXPECT_EQ(call_tool(bare, "apply_preset", R"({"name":5})").error(), "`name` is required");
  // A valid name passes the first check and then meets the missing host.
  EXPECT_EQ(call_tool(bare, "apply_preset", R"({"name":"dark"})").error(), "not available here (no editor)");
}

}  // namespace
