// Pictures of the home screen under the virtual display, drawn by the real runner: the recent
// projects and the template gallery. The PNGs stay in the test folder to be looked at.
#include "support/png_file.h"
#include "app/shell/app.h"
#include "support/text_boxes.h"
#include "support/xvfb.h"
#include "ui/png.h"
#include "vl_services/my_voice.h"
#include "vl_services/studio_reading.h"
#include "vl_services/voice_startup.h"
#include "vl_tts/voices.h"
#include "widgets/buttons.h"
#include "widgets/input_row.h"
#include "widgets/text_fields.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <imgui.h>

namespace vorelle::shell {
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

// The program's hooks with something more drawn after each of its frames.
struct DrawnOver : ui::AppHooks {
  DrawnOver(std::unique_ptr<ui::AppHooks> app, std::function<void(ui::Context&)> extra)
      : app(std::move(app)), extra(std::move(extra)) {}
  void update(ui::Context& ctx) override {
    app->update(ctx);
    if (extra) extra(ctx);
    drawn = true;
  }
  void on_exit() override { app->on_exit(); }
  std::array<float, 4> clear_color(const ui::Context& ctx) const override { return app->clear_color(ctx); }
  // Before the toolkit's next frame, which drops the last one's draw data.
  void raw_input_hook(ui::Context& ctx, ui::RawInput& input) override {
    if (drawn && text_kept) *text_kept = testing::text_keeps_to_its_boxes();
    app->raw_input_hook(ctx, input);
  }
  std::unique_ptr<ui::AppHooks> app;
  std::function<void(ui::Context&)> extra;
  ::testing::AssertionResult* text_kept = nullptr;  // the check of the last frame drawn
  bool drawn = false;
};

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
    // The voice start-ups' workers ask a backend that refuses at once, never the real one.
    setenv("VL_BACKEND_URL", "http://127.0.0.1:9/", 1);
  }
  void TearDown() override {
    setenv("HOME", saved_home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("VL_SHOW_TEMPLATES");
    unsetenv("VL_BACKEND_URL");
  }
  // Runs the program's own window until it writes its picture; `extra` draws over the screen.
  vl::RgbaImage shoot(const std::string& name, std::function<void(ui::Context&)> extra = {},
                      std::function<void(screens::Home&)> prepare = {}, bool panel = true) {
    ui::NativeOptions o;
    o.title = "Vorelle";
    o.app_id = "vorelle";
    o.inner_size = {screens::kBarWidth, screens::kBarHeight};
    o.resizable = false;
    o.transparent = true;
    o.decorated = false;
    o.screenshot = dir / name;
    o.screenshot_after_frames = 150;  // the thumbnails come from workers, at 50 ms repaints
    auto failure = ui::run_native(o, [&](ui::CreationContext& cc) -> std::unique_ptr<ui::AppHooks> {
      auto app = create(cc, {"vorelle"});
      if (screens::Home* h = static_cast<App*>(app.get())->start_home()) {
        h->panel_open = panel;
        if (prepare) prepare(*h);
      }
      auto over = std::make_unique<DrawnOver>(std::move(app), extra);
      over->text_kept = &text_kept;
      return over;
    });
    EXPECT_FALSE(failure) << failure.value_or("");
    auto img = vorelle::testing::read_png_file(dir / name);
    EXPECT_TRUE(img);
    return img ? *img : vl::RgbaImage{};
  }
  // Whether the last frame shot kept its text on its boxes, with the program's fonts.
  ::testing::AssertionResult text_kept = ::testing::AssertionSuccess();
  static const std::uint8_t* at(const vl::RgbaImage& img, int x, int y) {
    return &img.pixels[(std::size_t(y) * img.width + x) * 4];
  }
};

TEST_F(HomeScreens, RecentProjects) {
  const vl::RgbaImage img = shoot("home-recent.png");
  ASSERT_EQ(img.width, 1200);
  ASSERT_EQ(img.height, 720);
  // The panel sits 8 points above the bar: its first card shows the first project's preview
  // (blue at its top-left), and the space above the panel is left clear.
  const int top = 720 - 72 - 8 - 220;
  const std::uint8_t* card = at(img, 140, top + 14 + 19 + 6 + 10);
  EXPECT_GT(card[2], card[0]) << int(card[0]) << " " << int(card[2]);
  EXPECT_EQ(at(img, 600, top / 2)[3], 0);
  EXPECT_TRUE(text_kept);
}

TEST_F(HomeScreens, TemplateGallery) {
  setenv("VL_SHOW_TEMPLATES", "1", 1);
  const vl::RgbaImage img = shoot("home-templates.png");
  ASSERT_EQ(img.height, 720);
  const int top = 720 - 72 - 8 - 220, cards = top + 14 + 19 + 6;
  // The user's template comes first (its picture is red at the left), then the story cards,
  // the first of which ("Feature short") is drawn on its dark plum background.
  const std::uint8_t* user = at(img, 140, cards + 10);
  EXPECT_GT(user[0], user[2]);
  const std::uint8_t* story = at(img, 140 - 8 + 184 + 170, cards + 4);
  EXPECT_LT(story[0], 60);
  EXPECT_TRUE(text_kept);
}

TEST_F(HomeScreens, NoticeAndInputRow) {
  std::string query = "mountain lake";
  ui::Rect row;
  const vl::RgbaImage img = shoot(
      "home-notice-input-row.png",
      [&](ui::Context& ctx) {
        // A photo search row as the photo panel lays it out, on a panel above the start screen.
        ImGui::SetNextWindowPos(ImVec2(300, 60));
        ImGui::SetNextWindowSize(ImVec2(460, 70));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(widgets::theme::color_u32(widgets::theme::role::Panel)));
        ImGui::Begin("##photo-search", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PopStyleColor();
        ImGui::SetCursorScreenPos(ImVec2(316, 76));
        row = widgets::input_row(ctx, 428, [&](ui::RightToLeft& r) {
                r.place(widgets::icon_button_size(16));
                widgets::icon_button(ctx, widgets::Icon::Search, 16, "Search", widgets::palette().colors[widgets::theme::role::Text]);
                return r.fill(36, [&] { return widgets::text_field(ctx, query, "Search photos"); });
              }).response.rect;
        ImGui::End();
      },
      [](screens::Home& h) {
        // A clock that stands still keeps the hint up however slowly the frames come.
        h.now = [t = screens::Clock::now()] { return t; };
        h.set_notice("Moved \u201CBug report 14\u201D to the Trash");
      });
  ASSERT_EQ(img.height, 720);
  EXPECT_EQ(row, (ui::Rect{{316, 76}, {744, 114}}));
  // The hint line is drawn just above the bar, in the overlay fill over the open panel, which
  // is plainer beside it.
  const int hint_mid = 720 - 72 - 22;
  const std::uint8_t* notice = at(img, 400, hint_mid);
  const std::uint8_t* bar = at(img, 1000, hint_mid);
  EXPECT_NE(std::vector<int>(notice, notice + 3), std::vector<int>(bar, bar + 3));
  EXPECT_TRUE(text_kept);
}

}  // namespace
}  // namespace vorelle::shell

namespace vorelle::shell {
namespace {

// Opens one of the start bar's menus from the start window, as a click on its owner would.
std::function<void(ui::Context&)> open_menu(const char* id) {
  return [id, frames = 0](ui::Context&) mutable {
    if (++frames != 4) return;
    ImGui::Begin("##start");
    ImGui::OpenPopup(id);
    ImGui::End();
  };
}

TEST_F(HomeScreens, MicrophoneMenuWithItsMeter) {
  setenv("VL_AUDIO", "synthetic", 1);
  setenv("VL_TEST_MIC", "Synthetic", 1);
  const vl::RgbaImage img = shoot("microphone-menu.png", open_menu("microphone-menu"), {}, false);
  unsetenv("VL_AUDIO");
  unsetenv("VL_TEST_MIC");
  ASSERT_EQ(img.height, 720);
  // The menu stands on the chip's top-left corner, above the bar, in the overlay fill.
  EXPECT_GT(at(img, 700, 720 - 72 - 30)[3], 0);
  EXPECT_EQ(at(img, 600, 100)[3], 0);
  EXPECT_TRUE(text_kept);
}

TEST_F(HomeScreens, SettingsPopover) {
  const vl::RgbaImage img = shoot("settings-popover.png", open_menu("settings-popover"), {}, false);
  // The window grows to hold the popover whole above the bar.
  ASSERT_GE(img.height, 720);
  const int bar_top = int(img.height) - 72;
  // Right-aligned with the settings button at the bar's right end, clear of the bar.
  EXPECT_GT(at(img, 1050, bar_top - 40)[3], 0);
  EXPECT_EQ(at(img, 150, bar_top - 40)[3], 0);
  EXPECT_EQ(at(img, 1050, bar_top - 4)[3], 0);
  EXPECT_GT(at(img, 1050, 10)[3], 0);
  EXPECT_TRUE(text_kept);
}

// The program's creation puts the stored catalogue and the studio voice into the voice list
// before its first frame; the workers behind them find no backend and change nothing.
TEST_F(HomeScreens, TheVoiceListHoldsTheStoredVoicesFromTheFirstFrame) {
  vl_services::voices::rearm_startups();  // as in a new process
  vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
  std::string catalogue = R"({"voices":[)";
  for (const char* id : {"el_eric", "el_brian", "el_george", "el_daniel", "el_sarah", "el_matilda", "el_alice", "el_jessica"})
    catalogue += R"({"id":")" + std::string(id) + R"(","name":"N"},)";
  catalogue += R"({"id":"el_cached","name":"Cached"}]})";
  const auto write = [](const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  };
  write(*vl_services::narration::catalog_paths(), catalogue);
  write(*vl_services::my_voice::StudioVoice::path(), R"({"from":"my_voice:1","name":"Studio"})");
  std::optional<bool> cached;
  std::optional<std::string> studio;
  shoot("voice-list.png", [&](ui::Context&) {
    if (cached) return;
    cached = vl_tts::voices::find("el_cached") != nullptr;
    const vl_tts::Voice* v = vl_tts::voices::elevenlabs_my_voice();
    studio = v ? v->name : "";
  });
  EXPECT_EQ(cached, true);
  EXPECT_EQ(studio, "Studio");
}

}  // namespace
}  // namespace vorelle::shell
