// The page of a read take as the user meets it: the program's own window on the virtual
// display over a package with one take read from a script, the take selected by a click on the
// voice-over lane, and the screen written as a PNG.
#include "support/audio_items.h"
#include "support/editor_frames.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using namespace testing;
using vorelle::testing::Blob;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

void look_voice_over_project(vl_project::Project& p) {
  vl_project::VoiceOver v = timeline::testing::voice_over("ai", 500, 2500, 0, "take.m4a");
  v.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("kokoro")},
                                            {"text", vl_json::Value("Here is the new dashboard.")},
                                            {"voiceId", vl_json::Value("am_puck")}});
  p.scenes.front().voice_overs = {v};
}

// Where the take is clicked and looked at: near its top, as the window's height leaves only
// the top of the voice-over row in view.
int look_take_row(const ui::Rect& take) { return int(take.min.y) + 6; }

// The selected take's 2-point outline in the lane's colour, down the left edge of where the
// take lies (a pixel or two either way).
bool take_selected(const vl::RgbaImage& img, const ui::Rect& take) {
  const int y = look_take_row(take);
  if (img.width == 0 || y < 0 || std::uint32_t(y) >= img.height) return false;
  for (const auto& palette : {widgets::theme::VORELLE_DARK, widgets::theme::VORELLE_LIGHT}) {
    const ui::Rgba c = palette.colors[widgets::theme::role::Success];
    for (int x = std::max(0, int(take.min.x) - 3); x <= int(take.min.x) + 4 && std::uint32_t(x) < img.width; ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
      if (std::abs(px[0] - c.r) <= 6 && std::abs(px[1] - c.g) <= 6 && std::abs(px[2] - c.b) <= 6) return true;
    }
  }
  return false;
}

TEST(LookScreens, VoiceOverInspector) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "look-screens-voice-over";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("look-voice-over-package", false, look_voice_over_project);
  const fs::path package = made.parent_path() / "Read take.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  fs::create_directories(package / "voiceovers");
  fs::copy_file(vl_session::testing::media().tone, package / "voiceovers" / "take.m4a");
  auto on = vorelle::testing::start_editor_on_screen(
      *display, dir, package, {"VL_START_SECTION=cursor", std::string("VL_WHISPER_MODELS=") + VL_TINY_MODELS});
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;

  // Where the take lies: the editor's layout at the window's size, drawn headless; the
  // timeline's rows do not depend on the fonts. A pointer moved each frame paints the lanes
  // afresh, which lays every take out.
  Opened o = open_fixture("look-voice-over-layout", look_voice_over_project);
  ASSERT_TRUE(o.editor);
  o->sidebar_open = true;
  o->sidebar_section = SidebarSection::Cursor;
  EditorFrames layout(o, {float(screen.bounds().width), float(screen.bounds().height)});
  layout.frame({ui::ev::PointerMoved{{1, 1}}});
  layout.frame({ui::ev::PointerMoved{{2, 2}}});
  const ui::Rect take = layout.control("voice-over ai");
  ASSERT_GT(take.width(), 20);
  const Blob b{int(take.center().x) - 2, look_take_row(take) - 2, int(take.center().x) + 2, look_take_row(take) + 2};

  // A click sent while the program still starts up is lost: clicked again until it selects.
  bool selected = false;
  for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
    screen.click(b);
    selected = vorelle::testing::eventually([&] { return take_selected(screen.shot(), take); }, 20s);
  }
  EXPECT_TRUE(selected) << "the take at " << take.min.x << ", " << take.min.y << " .. " << take.max.x << ", "
                        << take.max.y << " of " << screen.bounds().width << " x " << screen.bounds().height;
  // The take's script and "Read again" lie below the window's edge: the sidebar scrolls down.
  vorelle::testing::xdotool({"mousemove", screen.x(screen.bounds().width - 200), screen.y(400), "click", "--repeat", "7",
                             "--delay", "60", "5"});
  EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return take_selected(img, take); },
                              dir / "voice-over-inspector.png"));
}

}  // namespace
}  // namespace vorelle::editor
