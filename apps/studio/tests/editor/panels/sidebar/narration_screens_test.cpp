// The Narration view as the user meets it: the program's own window on the virtual display,
// opened on the Narration view with the tiny speech models; a script typed into its field and
// read at the playhead lands as a take in project.json once the editor saved, and the screen
// is written as a PNG.
#include "support/editor_frames.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <sstream>

namespace vorelle::editor {
namespace {
using namespace testing;
using vorelle::testing::Blob;
namespace fs = std::filesystem;
namespace role = widgets::theme::role;
using namespace std::chrono_literals;

bool near_role(const vl::RgbaImage& img, std::uint32_t x, std::uint32_t y, std::size_t r, int tolerance = 3) {
  const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + x) * 4];
  for (const auto& palette : {widgets::theme::VORELLE_DARK, widgets::theme::VORELLE_LIGHT}) {
    const ui::Rgba c = palette.colors[r];
    if (std::abs(px[0] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance && std::abs(px[2] - c.b) <= tolerance)
      return true;
  }
  return false;
}

// The first run down column `x` from `from` of at least `min` pixels in the colour of `r`
// (between two rows of the border colour when `framed`): its first and last row.
std::optional<std::pair<int, int>> run_of(const vl::RgbaImage& img, int x, int from, std::size_t r, int min,
                                          bool framed = false) {
  if (x < 0 || std::uint32_t(x) >= img.width) return std::nullopt;
  int run = 0;
  for (int y = std::max(0, from); std::uint32_t(y) < img.height; ++y) {
    run = near_role(img, std::uint32_t(x), std::uint32_t(y), r) ? run + 1 : 0;
    const bool ends = run > 0 && (std::uint32_t(y + 1) == img.height || !near_role(img, std::uint32_t(x), std::uint32_t(y + 1), r));
    const int top = y - run + 1;
    const auto border = [&](int row) {
      return row >= 0 && std::uint32_t(row) < img.height && near_role(img, std::uint32_t(x), std::uint32_t(row), role::Border, 20);  // a blended line
    };
    if (ends && run >= min && (!framed || (border(top - 1) && border(y + 1)))) return std::pair{top, y};
  }
  return std::nullopt;
}

std::string file_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NarrationScreens, AScriptTypedAndReadLandsAsATakeInTheSavedProject) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "narration-screens";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("narration-screens-package", false);
  const fs::path package = made.parent_path() / "Narrated.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  auto on = vorelle::testing::start_editor_on_screen(*display, dir, package,
                                               {"VL_START_SECTION=narration", std::string("VL_WHISPER_MODELS=") + VL_TINY_MODELS});
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;

  // The column of the script field: the editor's layout at the window's size, drawn headless.
  // Its height on screen is found there: the program's fonts wrap the hints above it otherwise.
  Opened o = open_fixture("narration-screens-layout");
  ASSERT_TRUE(o.editor);
  o->sidebar_open = true;
  o->sidebar_section = SidebarSection::Narration;
  EditorFrames layout(o, {float(screen.bounds().width), float(screen.bounds().height)});
  layout.frame();
  layout.frame();
  // Right of where the hint is written, the field is five lines of the window's background
  // inside its border.
  const int x = int(layout.control("inspector Script").max.x) - 24;
  // The user's own voices sit above the script: the sidebar scrolls down to it, again until it
  // shows (wheel turns sent while the program still starts up are lost).
  // A loaded machine draws the wheel turns over several frames: what is clicked must be where
  // two looks half a second apart both found it, or the click lands where it scrolled from.
  const auto settled = [&](const std::function<std::optional<std::pair<int, int>>()>& find,
                           std::optional<std::pair<int, int>>& found) {
    if (!(found = find())) return false;
    std::this_thread::sleep_for(500ms);
    return found == find();
  };
  std::optional<std::pair<int, int>> field;
  const auto find_field = [&] { return run_of(screen.shot(), x, 80, role::WindowBg, 60, true); };
  const bool found_field = vorelle::testing::eventually(
      [&] {
        if (settled(find_field, field)) return true;
        if (!field)
          vorelle::testing::xdotool({"mousemove", screen.x(x), screen.y(400), "click", "--repeat", "4", "--delay", "60", "5"});
        return false;
      },
      60s);
  if (!found_field) screen.save(screen.shot(), dir / "narration-field.png");
  ASSERT_TRUE(found_field) << "no script field down x = " << x;
  const int field_y = (field->first + field->second) / 2;
  screen.click({x - 2, field_y - 2, x + 2, field_y + 2});
  vorelle::testing::xdotool({"type", "--delay", "40", "Hello world."});

  // "Add at …", the section's first accent button once the script is not blank.
  // The button lies below the window's edge: the sidebar scrolls down to it.
  std::optional<std::pair<int, int>> add;
  const int add_x = int(layout.control("inspector Add at").min.x) + 12;
  const auto find_add = [&] { return run_of(screen.shot(), add_x, 160, role::Accent, 16); };
  const bool found_add = vorelle::testing::eventually(
      [&] {
        if (settled(find_add, add)) return true;
        if (!add)
          vorelle::testing::xdotool({"mousemove", screen.x(x), screen.y(field_y), "click", "--repeat", "4", "--delay", "60", "5"});
        return false;
      },
      60s);
  if (!found_add) screen.save(screen.shot(), dir / "narration-typed.png");
  ASSERT_TRUE(found_add);
  const int add_y = (add->first + add->second) / 2;
  screen.click({add_x - 2, add_y - 2, add_x + 2, add_y + 2});

  const fs::path project = package / "project.json";
  EXPECT_TRUE(vorelle::testing::eventually(
      [&] {
        const std::string text = file_text(project);
        return text.find("\"Hello world.\"") != std::string::npos && text.find("\"voiceId\"") != std::string::npos;
      },
      120s))
      << "no take in the saved project";
  const std::string saved = file_text(project);
  EXPECT_NE(saved.find("\"am_fenrir\""), std::string::npos);
  EXPECT_FALSE(fs::is_empty(package / "voiceovers"));
  // The section with its take listed below the script.
  EXPECT_TRUE(screen.wait_for([&](const vl::RgbaImage& img) { return img.width > 0; }, dir / "narration.png"));
}

}  // namespace
}  // namespace vorelle::editor
