// Pictures of the home screen under the virtual display, drawn by the real runner: the recent
// projects and the template gallery. The PNGs stay in the test folder to be looked at.
#include "app/app.h"
#include "ui/png.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace vorelle::app {
namespace {
namespace fs = std::filesystem;

// A soft two-colour picture, so a card's preview is easy to tell apart.
vl::RgbaImage gradient(int w, int h, std::array<int, 3> a, std::array<int, 3> b) {
  vl::RgbaImage img{std::uint32_t(w), std::uint32_t(h), std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double t = (double(x) / w + double(y) / h) / 2;
      std::uint8_t* p = &img.pixels[(std::size_t(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(a[c] + (b[c] - a[c]) * t);
      p[3] = 255;
    }
  return img;
}

void package(const fs::path& p, std::optional<vl::RgbaImage> preview) {
  fs::create_directories(p / "QuickLook");
  std::ofstream(p / "project.json") << "{}";
  if (preview) {
    ASSERT_FALSE(ui::write_png(p / "QuickLook" / "Preview.png", *preview));
  }
}

struct HomeScreens : ::testing::Test {
  fs::path dir = fs::path(VL_TEST_TMP) / "screens" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  void SetUp() override {
    if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
    fs::remove_all(dir);
    const fs::path projects = dir / "home" / "Vorelle Projects";
    package(projects / "Product tour.vorelle", gradient(1920, 1080, {40, 70, 160}, {220, 120, 60}));
    package(projects / "Bug report 14.vorelle", gradient(1280, 800, {20, 140, 100}, {230, 230, 120}));
    package(projects / "Phone demo.vorelle", gradient(1080, 1920, {120, 40, 140}, {250, 180, 200}));
    package(projects / "A very long project name that does not fit.vorelle", std::nullopt);
    package(dir / "home" / "Documents" / "Vorelle Templates" / "Launch.vorelletemplate",
            gradient(1056, 660, {200, 60, 60}, {40, 40, 60}));
    fs::create_directories(dir / "config" / "vorelle");
    std::ofstream(dir / "config" / "vorelle" / "prefs.json")
        << R"({"recent": [")" << (projects / "Product tour.vorelle").string() << R"(", ")"
        << (projects / "Bug report 14.vorelle").string() << R"(", ")" << (projects / "Phone demo.vorelle").string()
        << R"(", ")" << (projects / "A very long project name that does not fit.vorelle").string()
        << R"("], "check_updates": false})";
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", saved_home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("VL_SHOW_TEMPLATES");
  }
  // Runs the program's own window until it writes its picture.
  vl::RgbaImage shoot(const std::string& name) {
    ui::NativeOptions o;
    o.title = "Vorelle";
    o.app_id = "vorelle";
    o.inner_size = {kBarWidth, kBarHeight};
    o.resizable = false;
    o.transparent = true;
    o.decorated = false;
    o.screenshot = dir / name;
    o.screenshot_after_frames = 12;
    auto failure = ui::run_native(o, [](ui::CreationContext& cc) {
      auto app = create(cc, {"vorelle"});
      if (Home* h = static_cast<App*>(app.get())->start_home()) h->set_home_open(true);
      return app;
    });
    EXPECT_FALSE(failure) << failure.value_or("");
    std::ifstream in(dir / name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto img = ui::decode_png(bytes);
    EXPECT_TRUE(img);
    return img ? *img : vl::RgbaImage{};
  }
  static const std::uint8_t* at(const vl::RgbaImage& img, int x, int y) {
    return &img.pixels[(std::size_t(y) * img.width + x) * 4];
  }
};

TEST_F(HomeScreens, RecentProjects) {
  const vl::RgbaImage img = shoot("home-recent.png");
  ASSERT_EQ(img.width, 1200);
  ASSERT_EQ(img.height, 720);
  // The home section sits above the bar: its first card shows the first project's preview
  // (blue at its top-left), and the space above the section is left clear.
  const int top = 720 - 82 - 8 - 430;
  const std::uint8_t* card = at(img, 24 + 20, top + 56 + 15);
  EXPECT_GT(card[2], card[0]) << int(card[0]) << " " << int(card[2]);
  EXPECT_EQ(at(img, 600, top / 2)[3], 0);
}

TEST_F(HomeScreens, TemplateGallery) {
  setenv("VL_SHOW_TEMPLATES", "1", 1);
  const vl::RgbaImage img = shoot("home-templates.png");
  ASSERT_EQ(img.height, 720);
  const int top = 720 - 82 - 8 - 430;
  // The user's template comes first (its picture is red at the left), then the story cards,
  // the second of which ("Feature short") is drawn on its dark plum background.
  const std::uint8_t* user = at(img, 24 + 8, top + 56 + 8);
  EXPECT_GT(user[0], user[2]);
  const std::uint8_t* story = at(img, 214 + 170, top + 56 + 4);
  EXPECT_LT(story[0], 60);
}

}  // namespace
}  // namespace vorelle::app
