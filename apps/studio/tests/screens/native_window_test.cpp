// The parts of the toolkit layer that need a real window system and OpenGL (under Xvfb).
#include "app/base/shaped_text.h"
#include "app/screens/screen_backdrop.h"
#include "support/xvfb.h"
#include "ui/glfw_window.h"
#include "ui/png.h"
#include "ui/secondary_window.h"
#include "ui/textures.h"
#include "vl_image/jpeg_encode.h"
#include "vl_image/png_encode.h"
#include "vl_platform/desktop.h"

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <chrono>
#include <fstream>
#include <thread>

namespace vorelle::ui {
namespace {

class NativeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(glfwInit());
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    hint_context();  // as the program's main window is made
    main_ = glfwCreateWindow(64, 64, "main", nullptr, nullptr);
    ASSERT_TRUE(main_);
    glfwMakeContextCurrent(main_);
    glfwDefaultWindowHints();
    main_ui_ = ImGui::CreateContext();
  }
  void TearDown() override {
    if (main_ui_) ImGui::DestroyContext(main_ui_);
    if (main_) glfwDestroyWindow(main_);
    glfwTerminate();
  }
  GLFWwindow* main_ = nullptr;
  ImGuiContext* main_ui_ = nullptr;
};

TEST_F(NativeWindow, ShapedTextRendersOncePerKey) {
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no widget memory file from a test
  io.DisplaySize = ImVec2(400, 300);
  io.Fonts->Build();
  TextureStore store;
  base::ShapedTextCache cache;
  for (int frame = 0; frame < 2; ++frame) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("labels");
    base::shaped_text(&store, cache, "Plain English", IM_COL32_WHITE);
    base::shaped_text(&store, cache, "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", IM_COL32_WHITE);
    base::shaped_text(&store, cache, "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", IM_COL32_WHITE);
    ImGui::End();
    ImGui::EndFrame();
  }
  EXPECT_EQ(cache.renders, 1);
  ASSERT_EQ(cache.pictures.size(), 1u);  // the English label left no picture
  EXPECT_GT(cache.pictures.begin()->second.size.x, 0);
}

TEST_F(NativeWindow, ScreenBackdropPicturesTheMonitorNearestThePoint) {
  TextureStore store;
  vl_platform::FakeDesktop desktop;
  EXPECT_FALSE(screens::screen_backdrop(store, desktop, 0, 0));
  // The point lies inside the first monitor, but the second's top-left corner is nearer.
  desktop.monitor_list = {{"a", {0, 0, 1000, 800}, 60, 96, true}, {"b", {1000, 0, 640, 480}, 60, 96, false}};
  auto t = screens::screen_backdrop(store, desktop, 900, 10);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->size, (Vec2{640, 480}));
}

TEST_F(NativeWindow, ImageCacheUploadsAFileOnce) {
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "images";
  std::filesystem::create_directories(dir);
  ASSERT_FALSE(write_png(dir / "two.png", vl::RgbaImage{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}}));
  TextureStore store;
  ImageCache cache(store);
  const auto a = cache.file(dir / "two.png");
  ASSERT_TRUE(a);
  EXPECT_NE(a->id, nullptr);
  EXPECT_EQ(a->size, (Vec2{2, 1}));
  EXPECT_EQ(cache.file(dir / "two.png"), a);
  EXPECT_FALSE(cache.file(dir / "missing.png"));
  cache.forget(dir / "two.png");
  EXPECT_TRUE(cache.file(dir / "two.png"));
}

// Bytes kept under an address decode to one picture; the first bytes of an address stay, and
// an address never inserted or of another scheme gives none.
TEST_F(NativeWindow, ImageCacheKeepsBytesByAddressAndDecodesThemOnce) {
  const auto png = vl_image::encode_png(vl::RgbaImage{1, 2, {0, 255, 0, 255, 0, 0, 255, 255}}, vl_image::kFastPng);
  ASSERT_TRUE(png);
  TextureStore store;
  ImageCache cache(store);
  EXPECT_FALSE(cache.image("bytes://a.png"));
  cache.insert_bytes("bytes://a.png", *png);
  cache.insert_bytes("bytes://a.png", {1, 2, 3});
  EXPECT_EQ(cache.bytes_count(), 1u);
  const auto a = cache.image("bytes://a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->size, (Vec2{1, 2}));
  EXPECT_EQ(cache.image("bytes://a.png"), a);
  cache.insert_bytes("bytes://bad.png", {1, 2, 3});
  EXPECT_FALSE(cache.image("bytes://bad.png"));
  EXPECT_FALSE(cache.image("http://a.png"));
  ImageCache no_store;
  no_store.insert_bytes("bytes://a.png", *png);
  EXPECT_TRUE(no_store.has_bytes("bytes://a.png"));
  EXPECT_FALSE(no_store.image("bytes://a.png"));
}

// The first texel of a texture, read back from the GPU.
std::array<std::uint8_t, 4> first_texel(const Texture& t) {
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(t.size.x * t.size.y) * 4);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(t.id)));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return {texels[0], texels[1], texels[2], texels[3]};
}

// Asks like a frame does, every few milliseconds, until the picture is there or 10 s passed.
template <class Ask>
std::optional<Texture> once_decoded(Ask ask) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    if (auto t = ask(); t || std::chrono::steady_clock::now() > deadline) return t;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A JPEG (file or bytes) is no picture on its first call, the caller drawing its placeholder
// while a thread decodes it; a later call uploads it. One that does not decode stays none.
TEST_F(NativeWindow, ImageCacheDecodesJpegOffTheInterfaceThread) {
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "images";
  std::filesystem::create_directories(dir);
  vl::RgbaImage red{6, 4, {}};
  for (int i = 0; i < 24; ++i) red.pixels.insert(red.pixels.end(), {230, 20, 20, 255});
  const auto jpeg = vl_image::encode_jpeg(red, 95);
  ASSERT_TRUE(jpeg);
  {
    std::ofstream out(dir / "red.jpg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
    std::ofstream(dir / "broken.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not a picture";
  }
  TextureStore store;
  ImageCache cache(store);
  cache.insert_bytes("bytes://red.jpg", *jpeg);
  for (const std::string& address : {"file://" + (dir / "red.jpg").string(), std::string("bytes://red.jpg")}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(cache.image(address));
    const auto t = once_decoded([&] { return cache.image(address); });
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size, (Vec2{6, 4}));
    const auto texel = first_texel(*t);
    EXPECT_NEAR(texel[0], 230, 6);
    EXPECT_NEAR(texel[1], 20, 6);
    EXPECT_NEAR(texel[2], 20, 6);
    EXPECT_EQ(texel[3], 255);
    EXPECT_EQ(cache.image(address), t);
  }
  EXPECT_FALSE(cache.file(dir / "broken.jpg"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(cache.file(dir / "broken.jpg"));
}

TEST_F(NativeWindow, SecondaryWindowDrawsItsOwnContextAndRestoresTheMainOne) {
  auto win = SecondaryWindow::open("second", {320, 200}, std::make_shared<RepaintSignal>());
  ASSERT_TRUE(win);
  ImGuiContext* seen = nullptr;
  EXPECT_TRUE(win->frame([&](Context& ctx) {
    seen = ImGui::GetCurrentContext();
    ImGui::Begin("hello");
    ImGui::TextUnformatted("a secondary window");
    ImGui::End();
    (void)ctx;
  }));
  EXPECT_NE(seen, nullptr);
  EXPECT_NE(seen, main_ui_);
  EXPECT_EQ(ImGui::GetCurrentContext(), main_ui_);
  EXPECT_EQ(glfwGetCurrentContext(), main_);
  // A close command ends it after the next frame.
  EXPECT_TRUE(win->frame([](Context& ctx) { ctx.send(cmd::Close{}); }));
  EXPECT_FALSE(win->frame([](Context&) {}));
}

// Every secondary window, not only the first, draws the main window's textures (the selection
// overlays' backdrop, the font atlas): its context shares the main one's objects.
TEST_F(NativeWindow, EachSecondaryWindowSharesTheMainWindowsTextures) {
  TextureStore store;
  const Texture picture = store.upload(vl::RgbaImage{2, 2, std::vector<std::uint8_t>(16, 200)});
  const auto name = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(picture.id));
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    auto win = SecondaryWindow::open("second", {64, 64}, std::make_shared<RepaintSignal>());
    ASSERT_TRUE(win);
    // The picture as this window's context reads it: a context of its own would know no such
    // texture, or another one under the same name.
    std::vector<std::uint8_t> seen(16, 0);
    GLint width = 0;
    EXPECT_TRUE(win->frame([&](Context&) {
      glBindTexture(GL_TEXTURE_2D, name);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
      if (width == 2) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, seen.data());
      glBindTexture(GL_TEXTURE_2D, 0);
    }));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(seen, std::vector<std::uint8_t>(16, 200));
  }
  store.release(picture);
}

}  // namespace
}  // namespace vorelle::ui
