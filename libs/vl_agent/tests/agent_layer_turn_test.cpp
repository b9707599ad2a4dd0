// A whole turn in which the model dresses a package with a real recording for a short-video
// platform: a title, a title card, three chapters and the TikTok format. The saved package keeps
// them, and a frame drawn through the package's editing session is 9:16 with the title inside
// the platform's safe area.

#include "package_fixture.h"
#include "turn_fixture.h"
#include "vl_agent/platform_format.h"
#include "vl_image/png_encode.h"
#include "vl_project/chapters.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_project/track_edits.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace layer_turn {

namespace fs = std::filesystem;
using vl_agent::testing::last_results;
using vl_agent::testing::model_reply;
using vl_agent::testing::tool_use;

// Plays a scripted turn on a copy of a package's project, saves the result and checks it from disk
// in two ways: as data in a reopened package, and as a frame drawn by an editing session on the
// same folder. The order matters, since both checks read what the save wrote and not the project
// in memory. The clip id found in the data is then the key that finds the title among the drawn
// boxes.
TEST(AgentLayerTurn, ATitleACardChaptersAndTheTikTokFormatLandInTheSavedPackage) {
  const fs::path folder = vl_session::testing::make_package("agent_layer_turn", false);
  auto package = vl_project::open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  vl_agent::tools::ToolContext context;
  // The turn's tools change this copy, so the package keeps its old project until the copy is
  // assigned back just before the save.
  context.project = package->project.clone();

  // Each reply answers one request, and the last one ends the turn. The format comes one reply
  // before the title, so the title is added to a project that already has its platform.
  const auto turn = vl_agent::testing::run_scripted_turn(
      context,
      {model_reply(tool_use("a", "set_format", R"({"platform":"tiktok"})") + "," +
                       tool_use("b", "add_title_card", R"({"content":"Welcome","index":0,"duration_ms":1000})"),
                   "tool_use"),
       model_reply(tool_use("c", "add_title",
                            R"({"content":"Watch *this* part","start_ms":1500,"duration_ms":2000,)"
                            R"("size_ratio":0.08,"align":"center","position":{"x":0.5,"y":0.95}})") +
                       "," +
                       tool_use("d", "set_chapters",
                                R"({"chapters":[{"start_ms":0,"title":"Intro"},{"start_ms":1200,"title":"Demo"},)"
                                R"({"start_ms":3000,"title":"End"}]})"),
                   "tool_use"),
       vl_agent::testing::done_reply()},
      "make it a TikTok with a title, an intro card and chapters");

  ASSERT_EQ(turn.requests.size(), 3u);
  // The step text drops the asterisks of the title, while the stored content looked up further
  // down keeps them.
  EXPECT_EQ(turn.steps, (std::vector<std::string>{"Format: TikTok (1080\u00d71920, safe area kept)", "Added a title card",
                                                  "Title \"Watch this part\" 0:01.5 \u2013 0:03.5", "Set 3 chapters"}));
  // The third request carries the results of the second reply's two calls, in call order, so index
  // 1 is the answer of set_chapters.
  const auto added = last_results(turn.requests[2]);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_NE(added[1].find(R"("start_ms":1200.0)"), std::string::npos) << added[1];

  package->project = context.project.clone();
  ASSERT_TRUE(vl_project::save_project(*package));
  auto reopened = vl_project::open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  const vl_project::Project& project = reopened->project;
  EXPECT_EQ(vl_agent::layers::project_platform(project)->id, "tiktok");
  // 1080 / 1920 = 0.5625, width over height.
  EXPECT_EQ(project.config.output.aspect_ratio.ratio, 0.5625);
  const vl_project::Scene& scene = project.scenes.front();
  ASSERT_TRUE(scene.slices.front().card);
  const std::vector<vl_project::Chapter> chapters = vl_project::tracks::read_chapters(scene);
  ASSERT_EQ(chapters.size(), 3u);
  EXPECT_EQ(chapters[0].card, scene.slices.front().id);  // the intro chapter sits on the card
  const std::vector<vl_project::Track> tracks = vl_project::tracks::read_tracks(scene);
  // Points into `tracks`, so that vector has to stay alive until the id is read for the box lookup
  // at the end.
  const vl_project::Clip* title = nullptr;
  for (const vl_project::Track& track : tracks)
    for (const vl_project::Clip& clip : track.clips)
      if (clip.text && clip.text->content == "Watch *this* part") title = &clip;
  ASSERT_TRUE(title);
  EXPECT_LT(title->text->position01.y, 0.75);  // asked for 0.95, under the platform's caption

  // The frame at the title's middle, drawn as vl-frame draws it.
  auto compositor = vl_render::Compositor::create(vl_session::testing::gpu());
  ASSERT_TRUE(compositor) << compositor.error().to_string();
  auto session = vl_session::EditSession::open(folder, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  const vl::Rect canvas = session->canvas().canvas;
  constexpr std::uint32_t kHeight = 640;
  // Rounding half the width and doubling it keeps the width even: 640 * 9 / 16 = 360, half of that
  // is 180, doubled 360.
  const auto width = static_cast<std::uint32_t>(2 * std::lround(kHeight * canvas.width / canvas.height / 2));
  EXPECT_EQ(width, 360u);
  // 2500 ms is halfway between the title's start at 1500 and its end at 3500.
  auto boxes = session->render_frame(*compositor, 2500, width, kHeight);
  ASSERT_TRUE(boxes) << boxes.error().text();
  auto pixels = compositor->read_pixels();
  ASSERT_TRUE(pixels) << pixels.error().to_string();
  auto png = vl_image::encode_png(vl::RgbaImage{width, kHeight, std::move(*pixels)}, vl_image::kFastPng);
  ASSERT_TRUE(png);
  const fs::path out = vl_session::testing::scratch_dir("agent_layer_turn") / "tiktok-frame.png";
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  std::printf("frame written to %s\n", out.c_str());

  const auto box = boxes->find(title->id);
  ASSERT_NE(box, boxes->end()) << "the title was not drawn";
  const vl_agent::layers::PlatformFormat tiktok = *vl_agent::layers::find_platform("tiktok");
  const vl::Rect& r = box->second;
  // The safe edges are fractions of the frame, so they are scaled to the drawn size first; one
  // pixel of slack on each side allows for rounding at the box's edges.
  EXPECT_GE(r.x, tiktok.safe_left() * width - 1);
  EXPECT_LE(r.x + r.width, tiktok.safe_right() * width + 1);
  EXPECT_GE(r.y, tiktok.safe_top() * kHeight - 1);
  EXPECT_LE(r.y + r.height, tiktok.safe_bottom() * kHeight + 1);
}

}  // namespace layer_turn
