// The Captions view as the user meets it: the real program on the virtual display, opened on
// Captions over a package with a camera and a recorded take that has its transcript, so the
// transcription block, the style rows and the export all show; the screen is kept as a PNG.
#include "app/editor/panels/takes.h"
#include "app/editor/panels/voice/new_voice_over.h"
#include "support/look_shots.h"
#include "vl_project/transcript_files.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
namespace role = widgets::theme::role;
using namespace std::chrono_literals;

TEST(LookScreens, Captions) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const auto look = vorelle::testing::look_package("look-captions", [](vl_project::Project& p) {
    p.scenes.front().voice_overs.push_back(voice::new_voice_over(0, 2000, "take.wav"));
  });
  fs::create_directories(look.package / "voiceovers");
  ASSERT_TRUE(panels::write_take_wav(look.package / "voiceovers" / "take.wav", 48000, std::vector<float>(96000, 0.2f)));
  vl_project::Generator g;
  g.type = "whisper";
  std::vector<vl_project::TranscriptItem> words;
  for (const char* text : {"Welcome", "to", "the", "demo."}) {
    vl_project::TranscriptItem w;
    w.index = std::uint32_t(words.size());
    w.start_ms = 300.0 * double(words.size());
    w.end_ms = w.start_ms + 250;
    w.text = text;
    words.push_back(w);
  }
  ASSERT_TRUE(vl_project::write_transcript_file(look.package, vl_project::new_voice_over_transcript("take.wav", g, words)));

  auto on = vorelle::testing::start_editor_on_screen(*display, look.dir, look.package, {"VL_START_SECTION=captions"});
  ASSERT_TRUE(on);
  // "Re-generate transcript" is the view's one accent button: it shows once the view is drawn.
  const auto drawn = [](const vl::RgbaImage& img) { return vorelle::testing::sidebar_shows_role(img, role::Accent, 60); };
  EXPECT_TRUE(on->screen.wait_for(drawn, look.dir / "captions.png"));
}

}  // namespace
}  // namespace vorelle::editor
