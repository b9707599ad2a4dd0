// The Audio view as the user meets it: the program's own window on the virtual display, opened
// on the Audio view, its Jamendo tab clicked; the search answered by a local backend and the
// covers fetched from a local image host over TLS, and the screen written as a PNG.
#include "scoped_env.h"
#include "support/editor_frames.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "widgets/theme.h"
#include "vl_http/testing/test_certificates.h"
#include "vl_http/testing/test_server.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorelle::editor {
namespace {
using namespace testing;
using vorelle::testing::Blob;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint8_t kCover[] = {230, 120, 30};

std::string cover_png() {
  vl::RgbaImage img{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 255)};
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) std::copy(std::begin(kCover), std::end(kCover), &img.pixels[i]);
  auto png = vl_image::encode_png(img, vl_image::kFastPng);
  return png ? std::string(png->begin(), png->end()) : std::string();
}

// A cover drawn on screen: a run of the cover's colour at least 30 pixels long.
bool shows_a_cover(const vl::RgbaImage& img) {
  for (std::uint32_t y = 0; y < img.height; y += 2) {
    std::uint32_t run = 0;
    for (std::uint32_t x = 0; x < img.width; ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + x) * 4];
      const bool cover = std::abs(px[0] - kCover[0]) < 12 && std::abs(px[1] - kCover[1]) < 12 && std::abs(px[2] - kCover[2]) < 12;
      run = cover ? run + 1 : 0;
      if (run >= 30) return true;
    }
  }
  return false;
}

TEST(AudioScreens, JamendoResultsWithTheirCoversInTheAudioView) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "audio-screens";
  fs::remove_all(dir);
  fs::create_directories(dir);
  vl_session::testing::ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());

  vl_http::testing::TestServer server{vl_http::testing::Tls::Trusted};
  const std::string host = server.url("").substr(8);
  std::string results;
  for (const char* id : {"101", "102", "103"}) {
    if (!results.empty()) results += ", ";
    results += R"({"id": ")" + std::string(id) + R"(", "name": "Harbour Lights )" + id +
               R"(", "artist": "Ann Vale", "duration": 187, "download": ")" + server.url("/t/" + std::string(id) + ".mp3") +
               R"(", "image": ")" + server.url("/c/" + std::string(id) + ".jpg") + R"(", "licenseUrl": "https://)" +
               host + R"(/licenses/by/3.0/", "shareUrl": "https://)" + host + "/track/" + id + R"("})";
  }
  server.reply("/functions/v1/jamendo", {200, R"({"results": [)" + results + R"(], "totalPages": 1})"});
  const std::string cover = cover_png();
  for (const char* id : {"101", "102", "103"}) server.reply("/c/" + std::string(id) + ".jpg", {200, cover});

  const fs::path made = vl_session::testing::make_package("audio-screens-package", false);
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  auto on = vorelle::testing::start_editor_on_screen(
      *display, dir, package,
      {"VL_START_SECTION=audio", "VL_BACKEND_URL=" + server.url(""), "VL_BACKEND_PUBLIC_KEY=pk-test",
       "VL_EXTRA_CA_FILE=" + vl_http::testing::test_certificates().trusted_ca_file.string(),
       "VL_JAMENDO_DOMAIN=" + host, "VL_CC_DOMAIN=" + host});
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;

  // Where the Jamendo tab lies: the editor's layout at the window's size, drawn headless.
  Opened o = open_fixture("audio-screens-layout");
  ASSERT_TRUE(o.editor);
  o->sidebar_open = true;
  o->sidebar_section = SidebarSection::Audio;
  EditorFrames layout(o, {float(screen.bounds().width), float(screen.bounds().height)});
  layout.frame();
  layout.frame();
  const ui::Rect tab = layout.control("inspector source Jamendo");
  // The program's own fonts wrap the view's hints otherwise than the headless layout's, so the
  // chip's height is found on screen: of the runs of 20 to 40 pixels off the panel's colour down
  // the chip's middle, the one nearest to where the layout put it.
  const int x = int(tab.center().x);
  const auto chip_centre = [&](const vl::RgbaImage& img) -> std::optional<int> {
    if (img.width <= std::uint32_t(x)) return std::nullopt;
    const auto off_panel = [&](std::uint32_t row) {
      const std::uint8_t* px = &img.pixels[(std::size_t(row) * img.width + std::size_t(x)) * 4];
      for (const auto& palette : {widgets::theme::VORELLE_DARK, widgets::theme::VORELLE_LIGHT}) {
        const ui::Rgba c = palette.colors[widgets::theme::role::Panel];
        if (std::abs(px[0] - c.r) <= 3 && std::abs(px[1] - c.g) <= 3 && std::abs(px[2] - c.b) <= 3) return false;
      }
      return true;
    };
    std::optional<int> best;
    const int estimate = int(tab.center().y);
    for (std::uint32_t row = std::uint32_t(estimate) - 150, run = 0; row < img.height && row < std::uint32_t(estimate) + 150; ++row) {
      run = off_panel(row) ? run + 1 : 0;
      const bool ends = run > 0 && (row + 1 == img.height || !off_panel(row + 1));
      const int centre = int(row) - int(run) / 2;
      if (ends && run >= 20 && run <= 40 && (!best || std::abs(centre - estimate) < std::abs(*best - estimate))) best = centre;
    }
    return best;
  };
  std::optional<int> y;
  EXPECT_TRUE(vorelle::testing::eventually([&] { return (y = chip_centre(screen.shot())).has_value(); }, 60s));
  const Blob b{x - 2, y.value_or(int(tab.center().y)) - 2, x + 2, y.value_or(int(tab.center().y)) + 2};

  // The chip's row of pixels around its centre, which takes the selected chip's colours once it
  // is chosen.
  const auto fill = [&](const vl::RgbaImage& img) {
    const std::size_t row = std::size_t(y.value_or(b.cy())) * img.width;
    return std::vector<std::uint8_t>(img.pixels.begin() + std::ptrdiff_t((row + std::size_t(x - 16)) * 4),
                                     img.pixels.begin() + std::ptrdiff_t((row + std::size_t(x + 16)) * 4));
  };
  const std::vector<std::uint8_t> unchosen = fill(screen.shot());
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    screen.click(b);
    // Chosen before the wheel turns: a release taken in the frame that scrolls lands beside the
    // chip, which has moved away under the pointer.
    if (!vorelle::testing::eventually([&] { return fill(screen.shot()) != unchosen; }, 30s)) continue;
    // The results lie below the window's edge: the sidebar scrolls down to them.
    vorelle::testing::xdotool({"mousemove", screen.x(b.cx()), screen.y(b.cy()), "click", "--repeat", "12", "--delay",
                               "60", "5"});
    shown = vorelle::testing::eventually([&] { return shows_a_cover(screen.shot()); }, 30s);
  }
  EXPECT_TRUE(shown) << "the Jamendo tab at " << b.cx() << ", " << b.cy() << " of " << screen.bounds().width << " x "
                     << screen.bounds().height;
  EXPECT_TRUE(screen.wait_for(shows_a_cover, dir / "audio-jamendo.png"));
}

}  // namespace
}  // namespace vorelle::editor
