// The Unsplash tab as the user meets it: the program's own window on the virtual display, opened
// on the General view of a project whose background is a photo, the first browse answered by a
// local backend and its thumbnails (JPEG, decoded off the interface thread) fetched from a local
// image host over TLS, and the screen written as a PNG.
#include "support/editor_frames.h"
#include "support/library_hosts.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "vl_image/jpeg_encode.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {
using namespace testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint8_t kPhotoColours[][3] = {{40, 110, 200}, {210, 90, 40}, {60, 170, 90}};

std::string photo_screen_jpeg(const std::uint8_t (&colour)[3]) {
  vl::RgbaImage img{96, 64, std::vector<std::uint8_t>(96 * 64 * 4, 255)};
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) std::copy(colour, colour + 3, &img.pixels[i]);
  auto jpg = vl_image::encode_jpeg(img, 90);
  return jpg ? std::string(jpg->begin(), jpg->end()) : std::string();
}

// A thumbnail drawn on screen: a run of its colour at least 30 pixels long.
bool photo_screen_shows(const vl::RgbaImage& img, const std::uint8_t (&colour)[3]) {
  for (std::uint32_t y = 0; y < img.height; y += 2) {
    std::uint32_t run = 0;
    for (std::uint32_t x = 0; x < img.width; ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + x) * 4];
      bool near = true;
      for (int c = 0; c < 3; ++c) near = near && std::abs(px[c] - colour[c]) < 14;
      run = near ? run + 1 : 0;
      if (run >= 30) return true;
    }
  }
  return false;
}

bool photo_screen_all_tiles(const vl::RgbaImage& img) {
  for (const auto& colour : kPhotoColours)
    if (!photo_screen_shows(img, colour)) return false;
  return true;
}

TEST(PhotoPanelScreens, TheUnsplashTabWithItsThumbnailsAndCredit) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vorelle::testing::LibraryHosts hosts{"photo-panel-screens"};
  const fs::path dir = hosts.root / "program";
  std::string results;
  for (int k = 0; k < 3; ++k) {
    const std::string id = "ph" + std::to_string(k);
    if (!results.empty()) results += ", ";
    results += R"({"id": ")" + id + R"(", "thumb": ")" + hosts.server.url("/thumb/" + id) + R"(", "full": ")" +
               hosts.server.url("/full/" + id) + R"(", "downloadLocation": "d", "author": "Mara Holt"})";
    hosts.server.reply("/thumb/" + id, {200, photo_screen_jpeg(kPhotoColours[k])});
  }
  hosts.server.reply("/functions/v1/unsplash", {200, R"({"results": [)" + results + R"(], "totalPages": 3})"});

  const fs::path made = vl_session::testing::make_package("photo-panel-screens-package", false, [](vl_project::Project& p) {
    auto& bg = p.config.styles.background;
    bg.type = "unsplash";
    bg.unsplash = *vl_json::parse(R"({"id": "ph0", "image": "unsplash-ph0.jpg", "author": "Mara Holt",
        "authorUrl": "https://unsplash.com/@mara", "photoUrl": "https://unsplash.com/photos/ph0"})");
  });
  const fs::path package = made.parent_path() / "Photo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  auto on = vorelle::testing::start_editor_on_screen(*display, dir, package, {"VL_START_SECTION=general"});
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;

  // The grid may lie below the window's edge: the sidebar scrolls down to it, over the search
  // row's column of the editor's layout at the window's size, drawn headless.
  Opened o = open_fixture("photo-panel-screens-layout", [](vl_project::Project& p) {
    p.config.styles.background.type = "unsplash";
  });
  ASSERT_TRUE(o.editor);
  o->sidebar_open = true;
  o->sidebar_section = SidebarSection::General;
  EditorFrames layout(o, {float(screen.bounds().width), float(screen.bounds().height)});
  layout.frame();
  layout.frame();
  const ui::Rect row = layout.control("inspector photo search");
  const bool shown = vorelle::testing::eventually(
      [&] {
        if (photo_screen_all_tiles(screen.shot())) return true;
        vorelle::testing::xdotool({"mousemove", screen.x(int(row.center().x)), screen.y(int(screen.bounds().height / 2)),
                                   "click", "5"});
        return false;
      },
      90s);
  EXPECT_TRUE(shown) << "no thumbnails on screen";
  EXPECT_TRUE(screen.wait_for(photo_screen_all_tiles, hosts.root / "photo-panel.png"));
  fs::create_directories(fs::path(VL_TEST_TMP) / "shots");
  fs::copy_file(hosts.root / "photo-panel.png", fs::path(VL_TEST_TMP) / "shots" / "photo-panel.png",
                fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace vorelle::editor
