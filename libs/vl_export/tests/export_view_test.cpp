// An opened package exported through the session's view: the takes come from the package's
// voiceovers folder, the music from its assets, the details from its project.

#include "vl_export/export_view.h"

#include "export_fixture.h"
#include "vl_export/audio_inputs.h"
#include "vl_export/details_input.h"

#include <gtest/gtest.h>

namespace vl_export {
namespace {

namespace fs = std::filesystem;

TEST(ExportView, ExportsWhatTheSessionOpened) {
  const fs::path dir = vl_session::testing::make_package("export-view", false, [](vl_project::Project& p) {
    p.scenes[0].voice_overs = {testing::fixture_take()};
    p.config.audio.background_audio_file_name = "music.m4a";  // plays over the whole timeline
  });
  fs::create_directories(dir / "voiceovers");
  fs::create_directories(dir / "assets");
  fs::copy_file(vl_session::testing::media().tone, dir / "voiceovers" / "take.m4a");
  fs::copy_file(vl_session::testing::media().tone, dir / "assets" / "music.m4a");

  auto session = vl_session::EditSession::open(dir, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  const ExportView view(*session);

  const auto inputs = collect_audio_inputs(view);
  ASSERT_EQ(inputs.size(), 2u);  // no recording audio: the take, then the music
  EXPECT_EQ(inputs[0].path, session->voiceover_path("take.m4a").string());
  EXPECT_EQ(inputs[0].delay_ms, 500);
  EXPECT_EQ(inputs[1].path, (dir / "assets" / "music.m4a").string());

  const vl_engine::DetailsInput details = details_input(view);
  EXPECT_EQ(details.name, "Fixture");
  EXPECT_EQ(details.duration_ms, 3000);
}

}  // namespace
}  // namespace vl_export
