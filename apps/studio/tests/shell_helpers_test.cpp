// The shell's pure helpers, each driven by a table of cases.
#include "app/home.h"
#include "app/shell_helpers.h"
#include "app/start_rules.h"
#include "app/tray.h"
#include "app/window_shape.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>

namespace vorelle::app {
namespace {
namespace fs = std::filesystem;

// The unnamed stream closes at the end of its statement, so the one-byte file is on disk before
// the path is returned.
fs::path fixture_file(const std::string& name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "helpers";
  fs::create_directories(dir);
  std::ofstream(dir / name) << "x";
  return dir / name;
}

TEST(ShellHelpers, FileUri) {
  const std::pair<std::string, std::string> cases[] = {
      {"\\\\?\\C:\\x\\y.png", "file:///C:/x/y.png"},
      {"\\\\host\\s\\a.png", "file:////host/s/a.png"},
      {"/home/u/a b.png", "file:///home/u/a b.png"},
      {"", "file:///"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(widgets::file_uri(in), out);
  }
}

// Only the last extension is cut, so archive.tar.gz keeps its .tar, and a leading dot does not
// start one. A path that ends in no real name gives an empty text.
TEST(ShellHelpers, DisplayName) {
  const std::pair<std::string, std::string> cases[] = {
      {"template:sale", "Sale"},
      {"template:no-such-story", "template:no-such-story"},  // no dot: the whole text is the stem
      {"template-file:/T/Demo.vorelletemplate", "Demo"},
      {"/P/My Demo.vorelle", "My Demo"},
      {"/P/My Demo.vorelle/", "My Demo"},
      {"/P/.hidden", ".hidden"},
      {"/P/archive.tar.gz", "archive.tar"},
      {"/", ""},
      {"/P/..", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(display_name(in), out);
  }
}

TEST(ShellHelpers, CanOpen) {
  // The only path in the table that this test creates; the upper-case extension also checks that
  // case is ignored for videos.
  const fs::path clip = fixture_file("clip.MP4");
  const std::pair<fs::path, bool> cases[] = {
      {clip, true},                          // an existing video, any case
      {"/nowhere/missing.mp4", false},       // a video must exist
      {"/nowhere/x.VORELLE", true},          // packages by name, existing or not
      {"/nowhere/y.RoveriReveze", true},
      {"/nowhere/x.txt", false},
      {"/nowhere/.vorelle", false},          // a leading dot is no extension
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in.string());
    EXPECT_EQ(can_open(in), out);
  }
}

// An accepted link comes back trimmed but otherwise as typed, with its query, fragment and host
// case. Ids of 15 and 65 characters are refused, and notloom.com shows that matching the end of
// the host name is not enough.
TEST(ShellHelpers, LoomLinks) {
  const std::string id32(32, 'a');
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"  https://www.loom.com/share/" + id32 + "  ", "https://www.loom.com/share/" + id32},
      {"loom.com/embed/" + id32 + "?t=3#x", "loom.com/embed/" + id32 + "?t=3#x"},
      {"http://LOOM.com/v/My-demo-video-" + id32, "http://LOOM.com/v/My-demo-video-" + id32},
      {"https://loom.com/share/" + std::string(15, 'a'), std::nullopt},
      {"https://loom.com/share/" + std::string(65, 'a'), std::nullopt},
      {"https://loom.com/watch/" + id32, std::nullopt},
      {"https://notloom.com/share/" + id32, std::nullopt},
      {"https://example.com/share/" + id32, std::nullopt},
      {"hello", std::nullopt},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(loom_link(in), out);
  }
}

// A pick inside a package gives the package's own folder; other picks come back unchanged.
TEST(ShellHelpers, PickedFolderInsideAPackageOpensThePackage) {
  EXPECT_EQ(package_of_pick("/p/Demo.vorelle/recording"), fs::path("/p/Demo.vorelle"));
  EXPECT_EQ(package_of_pick("/p/Old.roverireveze"), fs::path("/p/Old.roverireveze"));
  EXPECT_EQ(package_of_pick("/p/Demo.VORELLE/x"), fs::path("/p/Demo.VORELLE/x"));  // exact case only
  EXPECT_EQ(package_of_pick("/p/plain"), fs::path("/p/plain"));
}

TEST(ShellHelpers, SamePathIgnoresSeparatorsNotCase) {
  // A trailing or doubled slash makes no difference, but a relative path never equals an absolute
  // one.
  EXPECT_TRUE(same_path("/a/B.vorelle/", "/a//B.vorelle"));
  EXPECT_FALSE(same_path("/a/b.vorelle", "/a/B.vorelle"));
  EXPECT_FALSE(same_path("a/b", "/a/b"));
}

TEST(Crop, ClampAndEdgeDrags) {
  using editor::Crop;
  // The height is raised to the least size, 0.05, and x is pulled back to 1 - 0.5 = 0.5 so that
  // the crop ends at the picture's edge.
  EXPECT_EQ(editor::clamp_crop({0.9, -0.2, 0.5, 0.02}), (Crop{0.5, 0, 0.5, 0.05}));
  // Spans 0.2 to 0.7 both ways. The first two arguments of drag_crop pick the edge: -1 is left, 1
  // is right or bottom, and 0 with 0 moves the whole crop.
  const Crop c{0.2, 0.2, 0.5, 0.5};
  EXPECT_DOUBLE_EQ(editor::drag_crop(1, 0, c, -2, 0).w, 0.05);  // right edge far left
  const Crop left = editor::drag_crop(-1, 0, c, -1, 0);          // left edge past 0
  EXPECT_DOUBLE_EQ(left.x, 0);
  // The right edge must stay at 0.7 while the left one stops at 0, so the width grows to 0.7.
  EXPECT_DOUBLE_EQ(left.x + left.w, 0.7);
  EXPECT_EQ(editor::drag_crop(0, 0, c, 0.6, 0), (Crop{0.5, 0.2, 0.5, 0.5}));  // a move is clamped
  const Crop bottom = editor::drag_crop(0, 1, c, 0, 0.1);
  EXPECT_DOUBLE_EQ(bottom.h, 0.6);
}

TEST(StartRules, AreaDisplayAndPermissionsPosition) {
  const auto a = area_from_corners({100, 100}, {740, 460});
  EXPECT_EQ(std::tuple(a.x, a.y, a.width, a.height), std::tuple(100.0, 100.0, 640.0, 360.0));
  vl_capture::DisplayInfo d1, d2;
  d1.id = 1;
  d2.id = 2;
  d2.is_primary = true;
  // The primary display wins although it comes second; without a primary one the single display is
  // taken.
  EXPECT_EQ(overlay_display({d1, d2})->id, 2u);
  EXPECT_EQ(overlay_display({d1})->id, 1u);
  EXPECT_FALSE(overlay_display({}));
  // These are the places of a centred 480x580 window: (1920 - 480) / 2 = 720 and (1080 - 580) / 2
  // = 250. A monitor 580 high leaves no room above, and an unknown one counts as 1920x1080.
  EXPECT_EQ(permissions_window_position(ui::Vec2{1920, 1080}), (ui::Vec2{720, 250}));
  EXPECT_EQ(permissions_window_position(ui::Vec2{1000, 580}).y, 0);
  EXPECT_EQ(permissions_window_position(std::nullopt), (ui::Vec2{720, 250}));
}

TEST(WindowShape, PointsToPixels) {
  const auto px = to_pixels({{ui::Rect{{100, 620}, {1100, 702}}, 10},
                             {ui::Rect{{5, 5}, {5, 50}}, 10},          // no width: left out
                             {ui::Rect{{0.2f, 0.2f}, {0.3f, 0.3f}}, 0}},  // at least one pixel
                            1.5f);
  ASSERT_EQ(px.size(), 2u);
  // Edges are scaled by 1.5, but the last number is twice the scaled radius: 2 * 10 * 1.5 = 30.
  EXPECT_EQ(px[0], (RoundRect{150, 930, 1650, 1053, 30}));
  EXPECT_EQ(px[1], (RoundRect{0, 0, 1, 1, 0}));
}

TEST(Tray, TooltipClock) {
  EXPECT_EQ(tray_tooltip(std::nullopt), "Vorelle");
  // Part seconds are dropped, not rounded. Minutes run on past the hour, so 3725 s reads 62:05,
  // and a negative time reads as zero.
  EXPECT_EQ(tray_tooltip(9'400), "Vorelle \u25CF 0:09");
  EXPECT_EQ(tray_tooltip((3600 + 125) * 1000.0), "Vorelle \u25CF 62:05");
  EXPECT_EQ(tray_tooltip(-5), "Vorelle \u25CF 0:00");
  EXPECT_EQ(Tray::menu().front(), "New Recording\u2026");
}

TEST(Cards, ColourAgeAndPictureRules) {
  EXPECT_EQ(home::hex_color("#ff8a5c", 255), IM_COL32(255, 138, 92, 255));
  // The colour is multiplied by its alpha: 138 * 128 / 255 is 69 and 92 * 128 / 255 is 46. Extra
  // leading # signs are skipped, and a bad digit gives black at the asked alpha.
  EXPECT_EQ(home::hex_color("##ff8a5c", 128), IM_COL32(128, 69, 46, 128));
  EXPECT_EQ(home::hex_color("#ff8g5c", 200), IM_COL32(0, 0, 0, 200));
  EXPECT_EQ(home::hex_color("#ffffff", 0), 0u);
  // Ages round down: 86,340 s is 23 h 59 min and still reads 23 h. A time in the future counts as
  // 0 min.
  const std::pair<std::int64_t, std::string> ages[] = {
      {3599, "59 min ago"}, {3600, "1 h ago"}, {86'340, "23 h ago"}, {86'400, "1 d ago"}, {-30, "0 min ago"}};
  for (const auto& [s, text] : ages) EXPECT_EQ(home::age_text(s), text);
  const auto wide = home::cover_uv(1920.0f / 1080);  // cut left and right
  EXPECT_GT(wide[0], 0);
  EXPECT_EQ(wide[1], 0);
  const auto square = home::cover_uv(1);  // cut top and bottom
  EXPECT_EQ(square[0], 0);
  EXPECT_GT(square[1], 0);
  // The picture is scaled, up or down, to fit 528x330 in its own proportions: 1056x660 is halved,
  // and 100x50 grows 5.28 times until its width fills the box.
  EXPECT_EQ(home::fit_template_picture(1056, 660), std::pair(528, 330));
  EXPECT_EQ(home::fit_template_picture(264, 330), std::pair(264, 330));
  EXPECT_EQ(home::fit_template_picture(100, 50), std::pair(528, 264));
}

}  // namespace
}  // namespace vorelle::app
