// A whole turn in which the model edits the items on a package with a real recording: it blurs an
// area, gives a stretch a camera layout and narrates a sentence, and the saved package keeps all
// three, the take's WAV beside them.

#include "package_fixture.h"
#include "turn_fixture.h"
#include "vl_agent/testing/fake_host.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_session/recording_sources.h"
#include "vl_session/session_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace item_turn {

namespace fs = std::filesystem;
using vl_agent::testing::last_results;
using vl_agent::testing::model_reply;
using vl_agent::testing::tool_use;
using vl_agent::tools::ToolContext;

// The context a turn on the package starts from, with the recording's frame and audio tracks
// read from its files.
ToolContext context_of(const vl_project::ProjectPackage& package) {
  // The project is cloned, so the tools' edits stay in the context until the test copies them back
  // into the package before saving.
  ToolContext context;
  context.project = package.project.clone();
  vl_session::SessionPackage session;
  // Assigning through the base reference fills only the ProjectPackage part of the session; the
  // fields that SessionPackage adds keep their defaults.
  static_cast<vl_project::ProjectPackage&>(session) = package;
  // When no video opens, recording_size keeps its default, which the size check in the test then
  // reports.
  if (auto media = vl_session::source::open_video(session))
    context.recording_size = {double(media->width), double(media->height)};
  return context;
}

TEST(AgentItemTurn, ABlurALayoutAndANarrationLandInTheSavedPackage) {
  const fs::path folder = vl_session::testing::make_package("agent_item_turn", true);
  auto package = vl_project::open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  ToolContext context = context_of(*package);
  // This size turns the blur's fractions into pixels further down, so the test stops here if it is
  // wrong.
  ASSERT_EQ(context.recording_size, (vl::Size{320, 180}));
  auto host = std::make_shared<vl_agent::testing::FakeHost>();
  host->package = folder;
  host->take = vl_agent::NarrationTake{"narration-1.wav", 1500};
  context.host = host;

  // The first reply carries two tool calls, the second carries one and the last ends the turn.
  // Each reply answers one request, which makes three.
  const auto turn = vl_agent::testing::run_scripted_turn(
      context,
      {model_reply(
           tool_use("a", "add_mask",
                    R"({"start_ms":200,"end_ms":1800,"areas":[{"x":0.5,"y":0.25,"width":0.25,"height":0.5}]})") +
               "," + tool_use("b", "add_layout", R"({"start_ms":1000,"end_ms":2500,"type":"camera-overlay"})"),
           "tool_use"),
       model_reply(tool_use("c", "add_narration", R"({"text":"Here is the new screen.","start_ms":500})"), "tool_use"),
       vl_agent::testing::done_reply()},
      "blur the email, show my camera in the corner and narrate the start");

  ASSERT_EQ(turn.requests.size(), 3u);
  EXPECT_EQ(turn.steps,
            (std::vector<std::string>{"Blur 0:00.2 \u2013 0:01.8", "Layout camera-overlay 0:01.0 \u2013 0:02.5",
                                      "Narration 0:00.5 \u2013 0:02.0"}));
  // The third request follows the reply with only the narration call, so its latest results hold
  // one entry. The end is the start plus the take's length: 500 + 1500 = 2000 ms.
  const auto narrated = last_results(turn.requests[2]);
  ASSERT_EQ(narrated.size(), 1u);
  EXPECT_NE(narrated[0].find(R"("startMs":500.0,"endMs":2000.0,"voice":"am_fenrir","language":"en"})"),
            std::string::npos)
      << narrated[0];
  EXPECT_EQ(host->calls.back(), "speak Here is the new screen. am_fenrir 1.000000 -");

  package->project = context.project.clone();
  ASSERT_TRUE(vl_project::save_project(*package));
  auto reopened = vl_project::open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  const vl_project::Scene& scene = reopened->project.scenes.front();
  ASSERT_EQ(scene.masks.size(), 1u);
  EXPECT_EQ(scene.masks[0].type, "sensitive-data");
  // The area's fractions are scaled by the 320x180 recording: x 0.5 * 320 = 160, y 0.25 * 180 =
  // 45, width 0.25 * 320 = 80 and height 0.5 * 180 = 90.
  EXPECT_EQ(scene.masks[0].bounds, (std::vector<vl_project::Rect>{{160, 45, 80, 90}}));
  EXPECT_DOUBLE_EQ(scene.masks[0].source_start_ms, 200);
  EXPECT_DOUBLE_EQ(scene.masks[0].source_end_ms, 1800);
  ASSERT_EQ(scene.layouts.size(), 1u);
  EXPECT_EQ(scene.layouts[0].type, "camera-overlay");
  ASSERT_EQ(scene.voice_overs.size(), 1u);
  EXPECT_EQ(scene.voice_overs[0].file_name, "narration-1.wav");
  EXPECT_EQ(scene.voice_overs[0].voiceover_duration_ms, 1500);
  // Comparing the whole scene also catches a field that changes on the way to disk and back but
  // has no check of its own above.
  EXPECT_EQ(scene, context.project.scenes.front());
  const fs::path wav = folder / "voiceovers" / "narration-1.wav";
  ASSERT_TRUE(fs::exists(wav));
  // 1.5 s at 24,000 samples a second is 36,000 samples of two bytes each, after the 44-byte WAV
  // header.
  EXPECT_EQ(fs::file_size(wav), 44u + 2 * 36000);  // 1.5 s of 16-bit mono at 24 kHz
}

}  // namespace item_turn
