// The question after a save that failed, in the program's own window on the virtual display: an
// edit the package cannot take, Ctrl+Q, and the question drawn with Cancel, which keeps the edit,
// as the accent button right of the danger "Quit anyway"; Space closes it, and so does Enter, and
// the program runs on with the edit, which a save keeps once the package takes files again. The
// screens are written as PNGs beside the test's files.
#include "package_fixture.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "vl_project/package.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorelle::shell {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The box around the pixels of `area` in the colour of `entry` (either theme), and their count.
struct Found {
  int count = 0, x0 = 1 << 30, x1 = -1;
};
Found find_colour(const vl::RgbaImage& img, const vorelle::testing::Blob& area, std::size_t entry) {
  Found f;
  for (int y = std::max(0, area.y0); y < std::min(int(img.height), area.y1); ++y)
    for (int x = std::max(0, area.x0); x < std::min(int(img.width), area.x1); ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
      for (const auto* p : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT}) {
        const ui::Rgba c = p->colors[entry];
        if (std::abs(px[0] - c.r) <= 2 && std::abs(px[1] - c.g) <= 2 && std::abs(px[2] - c.b) <= 2) {
          ++f.count;
          f.x0 = std::min(f.x0, x);
          f.x1 = std::max(f.x1, x);
          break;
        }
      }
    }
  return f;
}

std::size_t saved_slices(const fs::path& package) {
  auto p = vl_project::open_package(package);
  return p ? p->project.scenes.at(0).slices.size() : 0;
}

TEST(LeaveQuestionOnScreen, EnterOnTheQuestionAfterAFailedSaveKeepsTheProgramAndTheEdit) {
  namespace role = widgets::theme::role;
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "leave-question-on-screen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("leave-question-on-screen-package", false);
  const fs::path package = dir / "Demo.vorelle";
  fs::rename(made, package);
  ASSERT_EQ(saved_slices(package), 1u);

  auto on = vorelle::testing::start_editor_on_screen(*display, dir, package);
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;
  // Where the writer puts the file it replaces: a folder there, and every save fails.
  const fs::path blocker = package / "project.json.tmp";
  fs::create_directory(blocker);
  // An edit: the playhead a second on, and S splits the clip there.
  vorelle::testing::xdotool({"mousemove", screen.x(screen.bounds().width / 2), screen.y(screen.bounds().height / 2),
                             "sleep", "0.3", "keydown", "shift", "keydown", "Right", "sleep", "0.1", "keyup", "Right",
                             "keyup", "shift", "sleep", "0.3", "keydown", "s", "sleep", "0.1", "keyup", "s"});

  // The question, in the middle of the window: its buttons on one row, the way out left of Cancel.
  const int w = screen.bounds().width, h = screen.bounds().height;
  const vorelle::testing::Blob middle{w / 2 - 260, h / 2 - 160, w / 2 + 260, h / 2 + 160};
  // Space, which the keyboard's navigation gives the button its ring is on (the first question
  // after the start, asked from the keyboard, shows the ring), then Enter.
  for (const char* key : {"space", "Return"}) {
    SCOPED_TRACE(key);
    vorelle::testing::xdotool({"sleep", "0.3", "keydown", "ctrl", "keydown", "q", "sleep", "0.1", "keyup", "q", "keyup",
                               "ctrl"});
    Found accent, danger;
    EXPECT_TRUE(screen.wait_for(
        [&](const vl::RgbaImage& img) {
          accent = find_colour(img, middle, role::Accent);
          danger = find_colour(img, middle, role::Danger);
          return accent.count > 600 && danger.count > 60;
        },
        dir / "leave-question.png"))
        << "accent " << accent.count << ", danger " << danger.count;
    EXPECT_LT(danger.x1, accent.x0) << "Quit anyway is not the danger left of the primary Cancel";

    vorelle::testing::xdotool({"keydown", key, "sleep", "0.1", "keyup", key});
    vl::RgbaImage last, before;
    const bool gone = vorelle::testing::eventually(
        [&] {
          before = std::exchange(last, screen.shot());
          return last.width > 0 && last == before && find_colour(last, middle, role::Danger).count < 20;
        },
        60s);
    screen.save(last, dir / (std::string("after-") + key + ".png"));
    EXPECT_TRUE(gone) << "the question is still there";
    auto exited = on->child.try_wait();
    ASSERT_TRUE(exited);
    ASSERT_FALSE(*exited) << "the program ended";
  }

  // The package takes files again: Ctrl+S keeps the split.
  fs::remove(blocker);
  vorelle::testing::xdotool({"keydown", "ctrl", "keydown", "s", "sleep", "0.1", "keyup", "s", "keyup", "ctrl"});
  EXPECT_TRUE(vorelle::testing::eventually([&] { return saved_slices(package) == 2; }, 60s))
      << saved_slices(package) << " slices saved";
}

}  // namespace
}  // namespace vorelle::shell
